#include "keep_command.h"

#include <cstdlib>
#include <cstring>

#include "calibration.h"
#include "colour_layer.h"
#include "desktop_layers.h"
#include "display.h"
#include "failure_reason.h"
#include "gamma_ramp.h"
#include "identity_at_size.h"
#include "program_layers.h"
#include "ramp_check.h"
#include "reset_command.h"
#include "resampled_ramps.h"
#include "text_append.h"
#include "text_output.h"

namespace {

constexpr const char* failure_start = "gamma-reset: could not keep the gamma ramp: ";

// How often the ramps are read back between events, and how a change that
// nothing explains is judged to come back: three times within a minute.
constexpr int read_back_milliseconds = 1000;
constexpr int strikes_to_leave = 3;
constexpr unsigned long long strike_window_milliseconds = 60000;

// What is kept of a monitor between read-backs, by its name.
struct Watched {
    char name[96] = "";
    char change[160] = "";  // what the last change it put back looked like
    int strikes = 0;
    unsigned long long first_strike = 0;
    bool left_alone = false;  // until the next event
    bool refuses = false;     // its read-back never matched: left to events alone
};

// Kept in zeroed memory: on the stack it is too large for the Windows
// exe's frames, and in the exe's file its defaults would take room.
struct Keeper {
    std::FILE* out = nullptr;
    const CommandLine* command_line = nullptr;
    Display* display = nullptr;
    ResampledRamps* identity = nullptr;
    Watched watched[32];
    int watched_count = 0;
    bool paused = false;
    char aside[200] = "";  // what it steps aside for, while it does
};

void say(const Keeper& keeper, const char* line)
{
    write_text_line(keeper.out, line);
    std::fflush(keeper.out);
}

Watched& watched_of(Keeper& keeper, const char* name)
{
    for (int i = 0; i < keeper.watched_count; ++i)
        if (!std::strcmp(keeper.watched[i].name, name))
            return keeper.watched[i];
    Watched& added = keeper.watched[keeper.watched_count < 31 ? keeper.watched_count++ : 31];
    added = {};
    append_text(added.name, sizeof added.name, name);
    return added;
}

// The targets, listed anew with their ramps, and the table each is kept
// at; false where they cannot be had now.
struct Listing {
    TargetList list;
    const std::uint16_t** tables = nullptr;
};

bool list_and_make(Keeper& keeper, Listing& listing)
{
    const CommandLine& line = *keeper.command_line;
    listing.list =
        list_targets(keeper.display, {line.monitors, line.monitor_count, true, line.calibration});
    if (listing.list.failure.kind != FailureKind::none)
        return false;
    listing.tables =
        static_cast<const std::uint16_t**>(std::calloc(std::size_t(listing.list.count) + 1, sizeof(void*)));
    int left = 0, first_left = 0;
    return listing.tables &&
           make_reset_tables(listing.list, *keeper.identity, line.calibration, listing.tables, left, first_left);
}

void let_go(const Keeper& keeper, Listing& listing)
{
    free_reset_tables(listing.list, keeper.command_line->calibration, listing.tables);
    std::free(listing.tables);
    listing.tables = nullptr;
}

bool shows_picture(const GammaTarget& target)
{
    return !platform_has_crtcs || target.drives_monitor;
}

// Loads the tables marked in `load` (all where null), and says which
// monitors refuse theirs, once each.
void put_back(Keeper& keeper, Listing& listing, const bool* load)
{
    auto** chosen = static_cast<const std::uint16_t**>(std::calloc(std::size_t(listing.list.count) + 1, sizeof(void*)));
    if (!chosen)
        return;
    for (int i = 0; i < listing.list.count; ++i)
        chosen[i] = !load || load[i] ? listing.tables[i] : nullptr;
    const LoadResult result = load_tables(keeper.display, listing.list, chosen);
    for (int i = 0; result.outcomes && i < listing.list.count; ++i) {
        const GammaTarget& target = listing.list.targets[i];
        Watched& watched = watched_of(keeper, target.name);
        if (result.outcomes[i] != LoadOutcome::failed || watched.refuses || !shows_picture(target))
            continue;
        watched.refuses = true;
        char line[512] = "gamma-reset: ";
        append_text(line, sizeof line, *target.monitor ? target.monitor : target.name);
        append_text(line, sizeof line, " does not hold its table (HDR, automatic colours or a driver that rounds): "
                                       "it is put back after events alone");
        say(keeper, line);
    }
    std::free(chosen);
}

// After an event: every table put back, whatever the read-back says (it
// tells what the server holds, not the hardware).
void put_back_after(Keeper& keeper, const char* why)
{
    // An event gives every monitor another chance; one that still does
    // not hold its table is named again.
    for (int i = 0; i < keeper.watched_count; ++i) {
        Watched& watched = keeper.watched[i];
        watched.left_alone = watched.refuses = false;
        watched.strikes = 0;
    }
    Listing listing;
    if (list_and_make(keeper, listing)) {
        put_back(keeper, listing, nullptr);
        char line[256] = "gamma-reset: put back ";
        append_text(line, sizeof line, why);
        say(keeper, line);
    }
    let_go(keeper, listing);
}

// What sets the ramps that this --keep steps aside for: a program that
// keeps setting them, or the desktop's own night light, on; empty where
// nothing is.
void find_what_sets_them(char* what, std::size_t room)
{
    static LayerList layers;
    layers.count = 0;
    what[0] = '\0';
    if (full_screen_program_runs()) {
        append_text(what, room, "a full-screen Direct3D program runs");
        return;
    }
    if constexpr (platform_has_desktops) {
        const DesktopLayers desktop = add_desktop_layers(read_desktop_colours(), false, layers);
        if (desktop.night_light && desktop.night_light->colours) {
            append_text(what, room, desktop.night_light->name);
            append_text(what, room, " is on");
            return;
        }
    }
    add_program_layers(find_programs(ramp_programs, ramp_program_count, false), false, true, layers);
    for (int i = 0; i < layers.count; ++i) {
        const ColourLayer& layer = layers.layers[i];
        if (layer.kind != LayerKind::program)
            continue;
        append_layer_name(layer, what, room);
        append_text(what, room, " runs");
        return;
    }
}

// Between events: the ramps read back, and a table that is off put back,
// unless something the check knows sets it (then it steps aside) or it
// comes back again and again.
void read_back(Keeper& keeper, unsigned long long now)
{
    Listing listing;
    if (!list_and_make(keeper, listing)) {
        let_go(keeper, listing);
        return;
    }
    const TargetList& list = listing.list;
    static bool load[64];
    bool any = false;
    for (int i = 0; i < list.count && i < 64; ++i) {
        const GammaTarget& target = list.targets[i];
        load[i] = target.ramp && listing.tables[i] && shows_picture(target) &&
                  !holds_ramp(target.ramp, listing.tables[i], 3 * target.size);
        any = any || load[i];
    }
    if (!any) {
        // What it stepped aside for put the ramps back itself as it ended.
        keeper.aside[0] = '\0';
        let_go(keeper, listing);
        return;
    }
    char what[200];
    find_what_sets_them(what, sizeof what);
    if (what[0]) {
        if (std::strcmp(what, keeper.aside)) {
            char line[320] = "gamma-reset: stepping aside while ";
            append_text(line, sizeof line, what);
            append_text(line, sizeof line, "; the ramps are put back when it ends");
            say(keeper, line);
            std::strcpy(keeper.aside, what);
        }
        let_go(keeper, listing);
        return;
    }
    const bool after_aside = keeper.aside[0] != '\0';
    for (int i = 0; i < list.count && i < 64; ++i) {
        if (!load[i])
            continue;
        const GammaTarget& target = list.targets[i];
        Watched& watched = watched_of(keeper, target.name);
        Judgement judged;
        judged.calibration = calibration_of(target.profile);
        const std::uint16_t* at_size = identity_at_size(*keeper.identity, target.size);
        char found[160] = "";
        if (at_size && judge_target(target, at_size, judged)) {
            describe_shape(judged_against_calibration(judged) ? judged.against_curve : judged.verdict, found,
                           sizeof found);
        }
        if (watched.left_alone || watched.refuses) {
            load[i] = false;
            continue;
        }
        // The same change, come back within the minute, is a strike more.
        if (now - watched.first_strike > strike_window_milliseconds || std::strcmp(found, watched.change))
            watched.strikes = 0;
        std::strcpy(watched.change, found);
        if (watched.strikes++ == 0)
            watched.first_strike = now;
        const char* monitor = *target.monitor ? target.monitor : target.name;
        char line[512] = "gamma-reset: ";
        if (watched.strikes >= strikes_to_leave) {
            watched.left_alone = true;
            load[i] = false;
            append_text(line, sizeof line, "something sets ");
            append_text(line, sizeof line, monitor);
            append_text(line, sizeof line, " to ");
            append_text(line, sizeof line, found);
            append_text(line, sizeof line, " again and again: left alone until the next event");
        } else {
            append_text(line, sizeof line, monitor);
            append_text(line, sizeof line, after_aside ? ": put back (what it stepped aside for has ended); it held "
                                                       : ": put back; it held ");
            append_text(line, sizeof line, found);
        }
        say(keeper, line);
    }
    keeper.aside[0] = '\0';
    put_back(keeper, listing, load);
    let_go(keeper, listing);
}

// "the identity on DUMMY0, DUMMY1", as the list names them.
void describe_kept(Keeper& keeper, char* line, std::size_t room)
{
    append_text(line, room, keeper.command_line->calibration ? "each monitor's calibration on " : "the identity on ");
    Listing listing;
    bool first = true;
    if (list_and_make(keeper, listing))
        for (int i = 0; i < listing.list.count; ++i) {
            const GammaTarget& target = listing.list.targets[i];
            if (!target.size || !shows_picture(target))
                continue;
            append_text(line, room, first ? "" : ", ");
            append_text(line, room, target.monitor && *target.monitor ? target.monitor : target.name);
            first = false;
        }
    let_go(keeper, listing);
}

}  // namespace

int run_gamma_keep(std::FILE* out, std::FILE* err, const CommandLine& command_line)
{
    // One --keep a display: a second would fight the first.
    if (const unsigned long other = claim_keep(command_line.calibration)) {
        char line[160] = "gamma-reset: --keep already keeps this display (process ";
        append_number(line, sizeof line, other);
        append_text(line, sizeof line, ")\n");
        write_text(err, line);
        return 1;
    }
    const int status = run_gamma_reset(out, err, command_line);
    if (status != 0)
        return status;
    Failure failure;
    Display* display = open_display(failure_start, 1, failure);
    if (!display) {
        char reason[1024];
        describe_failure(failure, reason, sizeof reason);
        write_failure_line(err, failure_start, reason, false);
        return 1;
    }
    if (const char* why = start_keeping(display)) {
        write_failure_line(err, failure_start, why, false);
        close_display(display);
        return 1;
    }
    GammaRamp ramp;
    build_linear_ramp(ramp);
    ResampledRamps identity(ramp);
    static Keeper keeper;
    keeper.out = out;
    keeper.command_line = &command_line;
    keeper.display = display;
    keeper.identity = &identity;
    char line[1024] = "gamma-reset: keeping ";
    describe_kept(keeper, line, sizeof line);
#ifdef _WIN32
    append_text(line, sizeof line, "; Ctrl+C ends it");
#else
    append_text(line, sizeof line, "; SIGUSR1 pauses it, SIGTERM ends it");
#endif
    say(keeper, line);
    for (unsigned long long last = monotonic_milliseconds();;) {
        const KeepEvent event = wait_for_keep_event(display, read_back_milliseconds);
        switch (event) {
        case KeepEvent::stop: close_display(display); return 0;
        case KeepEvent::gone:
            write_text(err, "gamma-reset: the display has gone: nothing more to keep\n");
            return 1;
        case KeepEvent::pause:
            keeper.paused = !keeper.paused;
            say(keeper, keeper.paused ? "gamma-reset: paused; SIGUSR1 goes on" : "gamma-reset: going on");
            break;
        case KeepEvent::monitors:
        case KeepEvent::resume:
            if (!keeper.paused)
                put_back_after(keeper, event == KeepEvent::resume
                                           ? "after a resume"
                                           : "after a monitor was plugged, switched on or given a new mode");
            break;
        case KeepEvent::time: break;
        }
        const unsigned long long now = monotonic_milliseconds();
        if (!keeper.paused && now - last >= read_back_milliseconds) {
            read_back(keeper, now);
            last = now;
        }
    }
}
