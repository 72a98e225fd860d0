#include "check_command.h"

#include <cstring>
#include <initializer_list>

#include "calibration.h"
#include "check_json.h"
#include "colour_layer.h"
#include "desktop_layers.h"
#include "display.h"
#include "failure_reason.h"
#include "gamma_ramp.h"
#include "identity_at_size.h"
#include "output_layers.h"
#include "program_layers.h"
#include "ramp_check.h"
#include "resampled_ramps.h"
#include "system_layers.h"
#include "text_append.h"
#include "text_output.h"

namespace {

constexpr const char* failure_start = "gamma-reset: could not read the gamma ramps: ";
constexpr int failure_status = 2;

struct Tally {
    std::FILE* out;
    bool json;
    ResampledRamps& identity;  // the identity a reset would load, at each size
    // The desktop's own colours, where they were asked: its night light is
    // named on the line of a monitor whose ramp it sets.
    const DesktopLayers* desktop = nullptr;
    int with_ramp = 0;
    int not_neutral = 0;
    // What colours the screen past the ramps: monitors' outputs, and the
    // system's own layers.
    int coloured_past_ramp = 0;
    // Monitors whose profile has a calibration other than the identity.
    int calibrated = 0;
    int monitors = 0;
    // CRTCs that drive nothing: how many, and how many of them look off.
    int unused = 0;
    int unused_not_neutral = 0;
    int unused_unreadable = 0;
    // Monitors whose ramp could not be read, though others were: the
    // first, for the line on standard error, and how many.
    int unreadable = 0;
    char first_unreadable[320] = "";
    bool crtcs_known = false;  // whether the platform has CRTCs at all
    bool out_of_memory = false;
};

// The verdict on a monitor's ramp, against the identity at its size and
// its profile's calibration; false when there is no memory to resample them.
bool judge(Tally& tally, const GammaTarget& target, Judgement& judged)
{
    ++tally.with_ramp;
    const std::uint16_t* identity = identity_at_size(tally.identity, target.size);
    if (!identity) {
        tally.out_of_memory = true;
        return false;
    }
    if (!judge_target(target, identity, judged)) {
        tally.out_of_memory = true;
        return false;
    }
    return true;
}

void write_line(const Tally& tally, const GammaTarget& target, const Judgement* judged)
{
    // Room for a profile's long name twice.
    char line[2400];
    line[0] = '\0';
    append_text(line, sizeof line, target.name);
    append_text(line, sizeof line, ": ");
    if (target.unreadable) {
        append_text(line, sizeof line, "could not be read: ");
        append_text(line, sizeof line, target.unreadable);
    } else if (!judged) {
        append_text(line, sizeof line, "no gamma ramp");
    } else {
        append_number(line, sizeof line, target.size);
        append_text(line, sizeof line, " entries, ");
        const std::size_t used = std::strlen(line);
        describe_judgement(*judged, line + used, sizeof line - used);
        describe_profile(target, *judged, line, sizeof line);
        if constexpr (platform_has_desktops)
            if (tally.desktop && !looks_right(*judged))
                describe_desktop_on_monitor(*tally.desktop, line, sizeof line);
    }
    describe_output_colours(target, line, sizeof line);
    if (system_maps_colours(target.colour)) {
        append_text(line, sizeof line,
                    target.colour == ColourMode::hdr ? "; HDR on" : "; automatic colour management on");
        append_text(line, sizeof line, ": Windows maps colours itself, the ramp is not all you see");
    }
    write_text_line(tally.out, line);
}

void report_target(Tally& tally, const GammaTarget& target)
{
    tally.crtcs_known = platform_has_crtcs && (tally.crtcs_known || target.crtc != 0);
    if (target.unreadable) {
        if (platform_has_crtcs && !target.drives_monitor) {
            ++tally.unused;
            ++tally.unused_unreadable;
            return;
        }
        if (tally.unreadable++ == 0) {
            append_text(tally.first_unreadable, sizeof tally.first_unreadable, target.name);
            append_text(tally.first_unreadable, sizeof tally.first_unreadable, ": ");
            append_text(tally.first_unreadable, sizeof tally.first_unreadable, target.unreadable);
        }
        if (tally.json)
            write_json_monitor(tally.out, {&target, nullptr}, tally.monitors == 0);
        else
            write_line(tally, target, nullptr);
        ++tally.monitors;
        return;
    }
    Judgement judgement;
    judgement.calibration = calibration_of(target.profile);
    if (target.size > 0 && !judge(tally, target, judgement))
        return;
    if (platform_has_crtcs && !target.drives_monitor) {
        tally.unused += target.size > 0;
        tally.unused_not_neutral += target.size > 0 && !looks_right(judgement);
        return;
    }
    const Judgement* judged = target.size > 0 ? &judgement : nullptr;
    // Where Windows maps colours itself, the ramp does not decide the
    // status; its line still says what it holds.
    tally.not_neutral += judged && !looks_right(judgement) && !system_maps_colours(target.colour);
    tally.calibrated += judgement.curve_differs;
    if (tally.json)
        write_json_monitor(tally.out, {&target, judged ? &judgement.verdict : nullptr, &judgement},
                           tally.monitors == 0);
    else
        write_line(tally, target, judged);
    ++tally.monitors;
}

// One line for the CRTCs that drive nothing: a reset loads them too, but
// they show no picture, so they never decide the status.
void report_unused(const Tally& tally)
{
    if (!platform_has_crtcs || tally.unused == 0)
        return;
    char line[160] = "";
    append_number(line, sizeof line, static_cast<unsigned long>(tally.unused));
    append_text(line, sizeof line,
                tally.unused == 1 ? " CRTC that drives no monitor: " : " CRTCs that drive no monitor: ");
    if (tally.unused_not_neutral == 0 && tally.unused_unreadable == 0) {
        append_text(line, sizeof line, tally.unused == 1 ? "neutral" : "all neutral");
    } else if (tally.unused_not_neutral > 0) {
        append_number(line, sizeof line, static_cast<unsigned long>(tally.unused_not_neutral));
        append_text(line, sizeof line, " not neutral (a reset loads the identity there too)");
    } else {
        append_number(line, sizeof line, static_cast<unsigned long>(tally.unused_unreadable));
        append_text(line, sizeof line, " could not be read");
    }
    std::fputs(line, tally.out);
    std::fputs("\n", tally.out);
}

// The line of each layer that has one of its own, and how many of them
// colour the screen.
int tell_layers(const Tally& tally, const LayerList& layers)
{
    int colouring = 0;
    for (int i = 0; i < layers.count; ++i) {
        const ColourLayer& layer = layers.layers[i];
        colouring += layer.colours;
        if (tally.json || !layer.said)
            continue;
        char line[768];
        describe_layer(layer, line, sizeof line);
        write_text_line(tally.out, line);
    }
    return colouring;
}

}  // namespace

int run_gamma_check(std::FILE* out, std::FILE* err, const CommandLine& command_line)
{
    GammaRamp identity;
    build_linear_ramp(identity);
    ResampledRamps resampled(identity);
    Tally tally{out, command_line.json, resampled};
    if (tally.json)
        write_json_start(out);
    Failure failure;
    Display* display = open_display(failure_start, failure_status, failure);
    TargetList list;
    if (display) {
        list = list_targets(display, {command_line.monitors, command_line.monitor_count, true, true});
        failure = list.failure;
    }
    if constexpr (platform_has_desktops)
        refuse_choice_under_compositor(failure, command_line.monitors, command_line.monitor_count);
    // Where the compositor owns gamma, the desktop's own colours are all
    // there is to tell; elsewhere they may explain a ramp, or be switched
    // off for now (gamma-reset --all), which is said with how to resume.
    const bool compositor = platform_has_desktops && failure.kind == FailureKind::compositor;
    static LayerList layers;
    layers.count = 0;
    DesktopLayers desktop;
    if constexpr (platform_has_desktops) {
        if (compositor || failure.kind == FailureKind::none) {
            desktop = add_desktop_layers(read_desktop_colours(), compositor, layers);
            // On a monitor's line where it sets that ramp; on a line of its
            // own where it cannot be told, is off for now, or the
            // compositor owns gamma.
            for (ColourLayer* layer : {desktop.night_light, desktop.hyprsunset})
                if (layer)
                    layer->said = compositor || layer->state == LayerState::cannot_be_told || layer->resume[0];
            tally.desktop = &desktop;
        }
    }
    for (int i = 0; failure.kind == FailureKind::none && i < list.count; ++i)
        report_target(tally, list.targets[i]);
    // On X11 a desktop's night light colours only through the ramps: with
    // every one neutral, it sets none now.
    for (ColourLayer* layer : {desktop.night_light, desktop.hyprsunset})
        if (layer && !compositor && tally.not_neutral == 0)
            layer->colours = false;
    if (failure.kind == FailureKind::none)
        add_output_layers(list, layers);
    static char reason[1024];
    describe_failure(failure, reason, sizeof reason);
    // Where the compositor owns gamma, whether that is the error waits for
    // what the desktop tells.
    const char* error = compositor                                      ? nullptr
                        : failure.kind != FailureKind::none             ? reason
                        : tally.out_of_memory                           ? "out of memory"
                        : tally.with_ramp == 0 && tally.unreadable == 0 ? "no monitor has a gamma ramp"
                                                                        : nullptr;
    if (!error && !tally.json)
        report_unused(tally);
    // Where a ramp is not neutral, whether a program will set it again:
    // then a reset will not last. Where none is, only the programs whose
    // tint gamma-reset --all toggled off are looked at, to say how to
    // resume them: a look through every process would cost a neutral
    // check as much again.
    if (compositor || (!error && tally.not_neutral > 0))
        add_program_layers(find_programs(ramp_programs, ramp_program_count, compositor), compositor,
                           tally.not_neutral > 0, layers);
    else if constexpr (platform_has_desktops)
        if (!error)
            add_program_layers(find_switched_off_programs(ramp_programs, ramp_program_count), false, false, layers);
    // A --keep of this display puts back any ramp another program loads.
    if (!error && !compositor)
        add_keep_layer(find_running_keep(), layers);
    // What the system keeps apart from the ramps, which colours every
    // screen and which a reset does not change.
    if (!error && !compositor)
        add_system_layers(read_colour_settings(tally.calibrated > 0), tally.calibrated > 0, layers);
    tally.coloured_past_ramp += tell_layers(tally, layers);
    // Only a desktop that told its own colours can say that nothing
    // colours the screen; elsewhere, as on sway or weston, the
    // compositor's gamma cannot be asked, nor where the desktop's night
    // light cannot be told.
    if (compositor && tally.coloured_past_ramp == 0 &&
        (!desktop.night_light || !desktop.desktop || desktop.night_light->state == LayerState::cannot_be_told))
        error = reason;
    // 1 where a reset changes what is seen; 3 where the ramps are neutral
    // but something else colours the screen, which a reset does not touch.
    const int status = error || tally.unreadable       ? failure_status
                       : tally.not_neutral > 0         ? 1
                       : tally.coloured_past_ramp > 0 ? 3
                                                       : 0;
    // The targets that were read are reported; the reason names those
    // that were not.
    if (!error && tally.unreadable) {
        append_more(tally.first_unreadable, sizeof tally.first_unreadable, tally.unreadable - 1, display_words.monitor);
        error = tally.first_unreadable;
    }
    if (tally.json)
        write_json_end(out, status, tally.crtcs_known ? tally.unused : -1,
                       tally.unused_not_neutral == 0 && tally.unused_unreadable == 0, error, layers);
    // What was written so far comes first, wherever the two streams go.
    std::fflush(out);
    if (error)
        write_failure_line(err, failure_start, error, is_mistyped(failure));
    if (display)
        close_display(display);
    return status;
}
