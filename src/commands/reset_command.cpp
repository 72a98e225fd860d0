#include "reset_command.h"

#include <cstdlib>
#include <initializer_list>

#include "calibration.h"
#include "colour_layer.h"
#include "desktop_layers.h"
#include "display.h"
#include "failure_reason.h"
#include "gamma_ramp.h"
#include "identity_at_size.h"
#include "program_layers.h"
#include "ramp_check.h"
#include "resampled_ramps.h"
#include "text_append.h"
#include "text_output.h"

namespace {

constexpr const char* failure_start = "gamma-reset: could not set the gamma ramp: ";
constexpr int failure_status = 1;

// The reason for the targets whose profile is damaged or cannot be read,
// once the others were loaded.
void describe_left_targets(const TargetList& list, int left, int first_left, const LoadResult& result, char* out,
                           std::size_t room)
{
    const GammaTarget& first = list.targets[first_left];
    const MonitorProfile& profile = first.profile;
    out[0] = '\0';
    append_text(out, room, first.name);
    append_text(out, room, " was left as it is: its profile (");
    append_text(out, room, profile.origin ? profile.origin : "?");
    append_text(out, room, profile.unreadable ? ") cannot be read: " : ") is damaged");
    append_text(out, room, profile.unreadable ? profile.unreadable : "");
    append_more(out, room, left - 1, display_words.monitor);
    for (int i = 0; i < list.count; ++i) {
        if ((platform_has_crtcs && !list.targets[i].drives_monitor) || result.outcomes[i] != LoadOutcome::took)
            continue;
        append_text(out, room, "; the other ");
        append_text(out, room, display_words.monitor);
        append_text(out, room, "s were loaded");
        return;
    }
}

// Whether a monitor's ramp, as it was before the load, was off the table
// it was given, past one 8-bit step: then something had set it, which
// may set it again.
bool any_was_off(const TargetList& list, const std::uint16_t* const* tables)
{
    for (int i = 0; i < list.count; ++i) {
        const GammaTarget& target = list.targets[i];
        if (target.ramp && tables[i] && (!platform_has_crtcs || target.drives_monitor) &&
            !holds_ramp(target.ramp, tables[i], 3 * target.size))
            return true;
    }
    return false;
}

// Lists the targets, makes their tables and loads them: the failure, or
// none when every target took its table; `was_off`, whether a monitor's
// ramp was off its table before.
Failure reset_targets(Display* display, const CommandLine& command_line, ResampledRamps& identity, bool& was_off)
{
    const bool calibration = command_line.calibration;
    TargetRequest request{command_line.monitors, command_line.monitor_count, false, calibration};
    request.ramps_before = true;
    const TargetList list = list_targets(display, request);
    if (list.failure.kind != FailureKind::none)
        return list.failure;
    auto** tables = static_cast<const std::uint16_t**>(std::calloc(std::size_t(list.count) + 1, sizeof(void*)));
    int left = 0, first_left = 0;
    // Kept whole: built in place, it would take a writable copy of its own
    // in the Windows exe.
    static char reason[1024];
    static constexpr Failure targets_left{FailureKind::other, nullptr, reason};
    Failure failure;
    if (!tables || !make_reset_tables(list, identity, calibration, tables, left, first_left)) {
        failure = out_of_memory;
    } else {
        was_off = any_was_off(list, tables);
        const LoadResult result = load_tables(display, list, tables);
        failure = result.failure;
        // A target that failed its load says more than one left as it is;
        // one without a ramp less.
        if (left > 0 && (failure.kind == FailureKind::none || failure.kind == FailureKind::no_ramp)) {
            describe_left_targets(list, left, first_left, result, reason, sizeof reason);
            failure = targets_left;
        }
    }
    free_reset_tables(list, calibration, tables);
    std::free(tables);
    return failure;
}

// What of this screen holds or sets its colours, as a check finds it: the
// desktop's night light and hyprsunset, then the programs (where the
// compositor owns gamma, those of its clients). Appends each that colours
// it, with its undo, to `out`: `first` before the first, "; " before each
// other; nothing where none does.
void append_what_colours(bool compositor, const char* first, char* out, std::size_t room)
{
    static LayerList layers;
    layers.count = 0;
    if constexpr (platform_has_desktops)
        add_desktop_layers(read_desktop_colours(), compositor, layers);
    add_program_layers(find_programs(ramp_programs, ramp_program_count, compositor), compositor, true, layers);
    bool any = false;
    for (int i = 0; i < layers.count; ++i) {
        if (!layers.layers[i].colours)
            continue;
        char line[768];
        describe_layer(layers.layers[i], line, sizeof line);
        append_text(out, room, any ? "; " : first);
        append_text(out, room, line);
        any = true;
    }
}

}  // namespace

// The table each target is to hold, in `tables`: the identity at its
// size, or with calibrations its profile's curve, each made once; null for
// a target without a ramp, and for one whose profile is damaged or cannot
// be read, which is left as it is (`left` says how many, `first_left`
// which). False when there is no memory for them.
bool make_reset_tables(const TargetList& list, ResampledRamps& identity, bool calibration, const std::uint16_t** tables,
                 int& left, int& first_left)
{
    for (int i = 0; i < list.count; ++i) {
        const GammaTarget& target = list.targets[i];
        if (target.size == 0)
            continue;
        const std::uint16_t* same = identity_at_size(identity, target.size);
        if (!same)
            return false;
        if (!calibration) {
            tables[i] = same;
            continue;
        }
        auto* table = static_cast<std::uint16_t*>(std::malloc(3 * target.size * sizeof(std::uint16_t)));
        if (!table)
            return false;
        tables[i] = table;
        if (make_calibrated_table(calibration_of(target.profile), same, table, target.size))
            continue;
        std::free(table);
        tables[i] = nullptr;
        first_left = left++ ? first_left : i;
    }
    return true;
}

void free_reset_tables(const TargetList& list, bool calibration, const std::uint16_t** tables)
{
    for (int i = 0; calibration && tables && i < list.count; ++i)
        std::free(const_cast<std::uint16_t*>(tables[i]));
}

int run_gamma_reset(std::FILE* out, std::FILE* err, const CommandLine& command_line)
{
    // Output errors are ignored on purpose: a closed or full standard output
    // must not keep the screen from being reset, nor change the status.
    // Standard output is flushed before each display call, so that a log
    // that takes both streams reads in order, and a run that the deadline
    // ends keeps what it had announced.
    std::fputs(reset_announcement, out);
    std::fflush(out);
    return reset_announced(out, err, command_line, true);
}

const char reset_announcement[] = "Attempting to reset gamma ramp\n";

int reset_announced(std::FILE* out, std::FILE* err, const CommandLine& command_line, bool tell_what_colours)
{
    Failure failure;
    Display* display = open_display(failure_start, failure_status, failure);

    std::fputs("Calculating...\n", out);
    GammaRamp ramp;
    build_linear_ramp(ramp);
    ResampledRamps identity(ramp);

    std::fputs("Setting...\n", out);
    std::fflush(out);
    bool was_off = false;
    if (display)
        failure = reset_targets(display, command_line, identity, was_off);
    if constexpr (platform_has_desktops)
        refuse_choice_under_compositor(failure, command_line.monitors, command_line.monitor_count);
    // Written piece by piece: printf would bring a formatter of its own
    // into the Windows exe and triple its size.
    if (failure.kind != FailureKind::none) {
        char reason[1024];
        describe_failure(failure, reason, sizeof reason);
        // Where the compositor owns gamma, the line says what holds the
        // colours there.
        if constexpr (platform_has_desktops)
            if (failure.kind == FailureKind::compositor && tell_what_colours)
                append_what_colours(true, "; ", reason, sizeof reason);
        write_failure_line(err, failure_start, reason, is_mistyped(failure));
    } else if (was_off && tell_what_colours) {
        // The reset took, and the status stays 0; what will set the ramps
        // again is said in one line.
        static char line[2048];
        line[0] = '\0';
        append_what_colours(false, "gamma-reset: the ramps were reset, but something sets them again: ", line,
                            sizeof line);
        if (line[0])
            write_text_line(err, line);
    }
    if (display)
        close_display(display);
    return failure.kind == FailureKind::none ? 0 : is_mistyped(failure) ? 2 : failure_status;
}
