#include "all_command.h"

#include <cstring>
#ifndef _WIN32
#include <chrono>
#include <thread>
#endif

#include "calibration.h"
#include "colour_layer.h"
#include "desktop_layers.h"
#include "display.h"
#include "failure_reason.h"
#include "gamma_ramp.h"
#include "identity_at_size.h"
#include "output_layers.h"
#include "program_layers.h"
#include "ramp_check.h"
#include "reset_command.h"
#include "resampled_ramps.h"
#include "system_layers.h"
#include "text_append.h"
#include "text_output.h"

namespace {

constexpr const char* failure_start = "gamma-reset: could not set the gamma ramp: ";

// How long each owner is given to settle once it took the request, by
// SwitchWay: gsd-color fades over 5 s, KWin over about 2 s, redshift and
// gammastep over about 4 s; hyprsunset changes at once. All of them are
// waited for at once, within the longest.
constexpr int settle_milliseconds[] = {0, 6000, 3000, 0, 5000};
constexpr int poll_milliseconds = 100;

// What colours the screen, read as a check reads it. Kept in zeroed
// memory: the Windows exe's file holds no copy of it.
struct Reading {
    LayerList layers;
    DesktopColours* desktop = nullptr;  // what the desktop told, where it has one
    bool compositor = false;  // the Wayland compositor owns gamma
    bool ramps_off = false;   // a monitor's ramp is off the identity, or its calibration where it holds none
};

// Whether a monitor that shows a picture holds a ramp that does not look
// as it should.
bool any_monitor_off(const TargetList& list, ResampledRamps& identity)
{
    for (int i = 0; i < list.count; ++i) {
        const GammaTarget& target = list.targets[i];
        if (!target.ramp || (platform_has_crtcs && !target.drives_monitor))
            continue;
        const std::uint16_t* at_size = identity_at_size(identity, target.size);
        Judgement judged;
        judged.calibration = calibration_of(target.profile);
        if (!at_size || !judge_target(target, at_size, judged) || !looks_right(judged))
            return true;
    }
    return false;
}

void read_screen(ResampledRamps& identity, Reading& reading)
{
    restart_run_time();
    reading.layers.count = 0;
    Failure failure;
    Display* display = open_display(failure_start, 1, failure);
    TargetList list;
    if (display) {
        list = list_targets(display, {nullptr, 0, true, true});
        failure = list.failure;
    }
    reading.compositor = platform_has_desktops && failure.kind == FailureKind::compositor;
    const bool listed = failure.kind == FailureKind::none;
    reading.ramps_off = listed && any_monitor_off(list, identity);
    if constexpr (platform_has_desktops) {
        *reading.desktop = read_desktop_colours();
        add_desktop_layers(*reading.desktop, reading.compositor, reading.layers);
    }
    if (listed)
        add_output_layers(list, reading.layers);
    add_program_layers(find_programs(ramp_programs, ramp_program_count, reading.compositor), reading.compositor,
                       reading.ramps_off, reading.layers);
    if (listed)
        add_system_layers(read_colour_settings(false), false, reading.layers);
    if (display)
        close_display(display);
}

// What --all did with a layer that coloured the screen.
enum class Outcome { left, refused, asked };

struct Action {
    Outcome outcome = Outcome::left;
    const char* why = nullptr;  // the owner's refusal
};

// Asks the layer's owner to switch it off, its own way; null once it took
// the request.
const char* switch_off(const ColourLayer& layer)
{
    if constexpr (platform_has_desktops) {
        switch (layer.way) {
        case SwitchWay::none: break;
        case SwitchWay::gnome_for_today: return switch_off_gnome_night_light();
        case SwitchWay::kde_shortcut: return toggle_kde_night_light();
        case SwitchWay::hyprsunset_identity: return set_hyprsunset_identity();
        case SwitchWay::program_toggle: return toggle_program(layer.process_id);
        }
    }
    return "there is no way to switch it off";
}

// Windows has no owner to wait for, and its exe carries no clock.
#ifndef _WIN32
// The monitors' ramps, listed anew: whether one is off.
bool ramps_now_off(ResampledRamps& identity)
{
    Failure failure;
    Display* display = open_display(failure_start, 1, failure);
    if (!display)
        return false;
    const TargetList list = list_targets(display, {nullptr, 0, true, true});
    const bool off = list.failure.kind == FailureKind::none && any_monitor_off(list, identity);
    close_display(display);
    return off;
}

// Whether an owner asked is where it was asked to go: GNOME and KDE off
// for now, and where the ramps are this program's to reset, at the end of
// their fade; a program's tint gone from the ramps.
bool settled(SwitchWay way, const DesktopColours& desktop, bool compositor, bool ramps_off)
{
    // At its daylight temperature; KWin stops "running" before its fade.
    const bool faded = compositor || desktop.kelvin >= 6500 || desktop.kelvin == 0;
    switch (way) {
    case SwitchWay::gnome_for_today: return desktop.off_until_tomorrow == 1 && faded;
    case SwitchWay::kde_shortcut: return desktop.inhibited == 1 && faded;
    case SwitchWay::program_toggle: return !ramps_off;
    case SwitchWay::none:
    case SwitchWay::hyprsunset_identity: break;
    }
    return true;
}

// Waits for every owner that took a request to settle, each within its
// own time, polling what it tells.
void wait_to_settle(const Reading& before, const Action* actions, ResampledRamps& identity)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    restart_run_time();
    DesktopColours desktop = *before.desktop;
    bool ramps_off = before.ramps_off;
    while (true) {
        const int waited = int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        bool desktop_pending = false, ramps_pending = false;
        for (int i = 0; i < before.layers.count; ++i) {
            const SwitchWay way = before.layers.layers[i].way;
            if (actions[i].outcome != Outcome::asked || waited >= settle_milliseconds[int(way)] ||
                settled(way, desktop, before.compositor, ramps_off))
                continue;
            (way == SwitchWay::program_toggle ? ramps_pending : desktop_pending) = true;
        }
        if (!desktop_pending && !ramps_pending)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(poll_milliseconds));
        if (desktop_pending)
            desktop = read_desktop_colours();
        if (ramps_pending)
            ramps_off = ramps_now_off(identity);
    }
}
#endif

bool same_layer(const ColourLayer& a, const ColourLayer& b)
{
    return a.kind == b.kind && a.process_id == b.process_id && !std::strcmp(a.name, b.name) &&
           (a.monitor == b.monitor || (a.monitor && b.monitor && !std::strcmp(a.monitor, b.monitor)));
}

const ColourLayer* find_layer(const LayerList& list, const ColourLayer& like)
{
    for (int i = 0; i < list.count; ++i)
        if (same_layer(list.layers[i], like))
            return &list.layers[i];
    return nullptr;
}

// Why --all leaves a layer that colours the screen and that it did not ask.
const char* why_left(const ColourLayer& layer, bool compositor)
{
    switch (layer.kind) {
    case LayerKind::night_light:
        return layer.state == LayerState::cannot_be_told ? "it cannot be told, so it is not switched"
               : platform_has_desktops                    ? "whether it is suspended cannot be told, and its shortcut flips it"
                                                          : "Windows gives programs no way to switch it off";
    case LayerKind::colour_filter: return "Windows gives programs no way to switch them off";
    case LayerKind::calibration_loading: return "it is the system's own setting";
    case LayerKind::output_property: return "gamma-reset changes no output's settings";
    case LayerKind::program: break;
    }
    return compositor ? "the compositor does not tell whether it holds gamma, and gamma-reset ends no process"
                      : "it has no toggle that gamma-reset can use";
}

// "Broadcast RGB of DP-1: ", the layer as a line of --all begins.
void append_name(const ColourLayer& layer, char* line, std::size_t room)
{
    append_layer_name(layer, line, room);
    if (layer.monitor) {
        append_text(line, room, " of ");
        append_text(line, room, layer.monitor);
    }
    append_text(line, room, ": ");
}

// "redshift (process 4242): left running (...): why: undo".
void describe_left(const ColourLayer& layer, const char* why, char* line, std::size_t room)
{
    line[0] = '\0';
    append_name(layer, line, room);
    append_text(line, room, "left ");
    append_text(line, room, layer_state_name(layer.state));
    append_layer_detail(layer, line, room);
    append_text(line, room, ": ");
    append_text(line, room, why);
    if (layer.undo[0]) {
        append_text(line, room, "; ");
        append_text(line, room, layer.undo);
    }
}

// What was done and until when, and the command that resumes it.
void describe_switched(const ColourLayer& before, const ColourLayer& after, const DesktopColours& desktop,
                       bool fading, char* line, std::size_t room)
{
    line[0] = '\0';
    append_name(before, line, room);
    char resume[240];
    std::strcpy(resume, after.resume);
    switch (before.way) {
    case SwitchWay::gnome_for_today:
        append_text(line, room, "switched off until tomorrow (its setting stays on)");
        break;
    case SwitchWay::kde_shortcut:
        append_text(line, room, "suspended until its shortcut is pressed again (its setting stays on)");
        break;
    case SwitchWay::program_toggle:
        append_text(line, room, "its tint switched off through its own toggle; it keeps running");
        break;
    case SwitchWay::hyprsunset_identity:
        append_text(line, room, "set to its identity at gamma 100 %, until its next profile");
        if constexpr (platform_has_desktops)
            describe_hyprsunset_resume(desktop.hyprsunset_gamma, resume, sizeof resume);
        break;
    case SwitchWay::none: break;
    }
    if (fading)
        append_text(line, room, ", fading back to neutral");
    if (resume[0]) {
        append_text(line, room, "; to resume it, run: ");
        append_text(line, room, resume);
    }
}

// The lines of every layer that coloured the screen before, or does now:
// what was switched off, what was not and why. Whether any is left.
bool tell_layers(std::FILE* out, const Reading& before, const Action* actions, const Reading& after)
{
    bool left = false;
    char line[1024];
    for (int i = 0; i < before.layers.count; ++i) {
        const ColourLayer& layer = before.layers.layers[i];
        const Action& action = actions[i];
        if (!layer.colours)
            continue;
        const ColourLayer* now = find_layer(after.layers, layer);
        // hyprsunset cannot tell its identity: what it took is what it is.
        const bool off = now && (!now->colours || layer.way == SwitchWay::hyprsunset_identity);
        if (action.outcome == Outcome::asked && off) {
            const bool fading = now->state == LayerState::off_until_tomorrow || now->state == LayerState::suspended
                                    ? after.desktop->kelvin > 0 && after.desktop->kelvin < 6500
                                    : false;
            describe_switched(layer, *now, *before.desktop, fading, line, sizeof line);
        } else if (action.outcome == Outcome::asked && !now) {
            line[0] = '\0';
            append_name(layer, line, sizeof line);
            append_text(line, sizeof line, "it was switched off, and has gone");
        } else {
            left = true;
            char why[160];
            why[0] = '\0';
            if (action.outcome == Outcome::refused) {
                append_text(why, sizeof why, "it could not be switched off: ");
                append_text(why, sizeof why, action.why);
            } else if (action.outcome == Outcome::asked) {
                append_text(why, sizeof why, "it took the request, but was not off within ");
                append_number(why, sizeof why, static_cast<unsigned long>(settle_milliseconds[int(layer.way)] / 1000));
                append_text(why, sizeof why, " s");
            } else {
                append_text(why, sizeof why, why_left(layer, before.compositor));
            }
            describe_left(now && now->colours ? *now : layer, why, line, sizeof line);
        }
        write_text_line(out, line);
    }
    // What colours it now that did not before.
    for (int i = 0; i < after.layers.count; ++i) {
        const ColourLayer& layer = after.layers.layers[i];
        const ColourLayer* then = find_layer(before.layers, layer);
        if (!layer.colours || (then && then->colours))
            continue;
        left = true;
        describe_left(layer, "it began to colour the screen during the reset", line, sizeof line);
        write_text_line(out, line);
    }
    return left;
}

}  // namespace

int run_gamma_all(std::FILE* out, std::FILE* err, const CommandLine& command_line)
{
    std::fputs(reset_announcement, out);
    std::fflush(out);
    GammaRamp ramp;
    build_linear_ramp(ramp);
    ResampledRamps identity(ramp);
    static Reading before, after;
    static DesktopColours desktop_before, desktop_after;
    before.desktop = &desktop_before;
    after.desktop = &desktop_after;
    read_screen(identity, before);
    static Action actions[max_layers];
    restart_run_time();
    for (int i = 0; i < before.layers.count; ++i) {
        const ColourLayer& layer = before.layers.layers[i];
        actions[i] = {};
        if (!layer.colours || layer.way == SwitchWay::none)
            continue;
        actions[i].why = switch_off(layer);
        actions[i].outcome = actions[i].why ? Outcome::refused : Outcome::asked;
    }
#ifndef _WIN32
    wait_to_settle(before, actions, identity);
#endif
    // Where the compositor owns gamma, the reset says so, as it does alone;
    // the layers decide the status there.
    restart_run_time();
    const int reset_status = reset_announced(out, err, command_line, false);
    int status = before.compositor ? 0 : reset_status;
    read_screen(identity, after);
    const bool left = tell_layers(out, before, actions, after);
    // The programs it toggled off, for a check to say how to resume them.
    if constexpr (platform_has_desktops) {
        unsigned long toggled[max_layers];
        int count = 0;
        for (int i = 0; i < before.layers.count; ++i)
            if (actions[i].outcome == Outcome::asked && before.layers.layers[i].way == SwitchWay::program_toggle)
                toggled[count++] = before.layers.layers[i].process_id;
        remember_switched_off(toggled, count);
    }
    // Where the compositor owns gamma, only what told its colours there
    // (the desktop's night light, hyprsunset) can say the screen is
    // neutral; elsewhere, as on sway, that cannot be told.
    bool told = before.desktop->desktop != Desktop::none && !before.desktop->fault;
    for (int i = 0; i < before.layers.count; ++i)
        told = told || actions[i].outcome == Outcome::asked;
    const bool untold = before.compositor && !told;
    std::fflush(out);
    if (status == 0 && !before.compositor && after.ramps_off) {
        write_text_line(err, "gamma-reset: the ramps were reset, but a monitor's ramp is off again");
        status = 1;
    }
    return status != 0 ? status : left || untold ? 1 : 0;
}
