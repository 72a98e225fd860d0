// The display layer on X11: the screen is a connection to the X server named
// by DISPLAY, and a gamma ramp goes through RandR to every CRTC of every
// screen of that display, or of the one screen that DISPLAY names.
//
// Round trips are the cost that counts, so each step sends all its requests
// before it waits for the first answer. After the set-up (connection.cpp)
// a reset takes four: the RandR and XWAYLAND extensions, then RandR's
// version with every screen's CRTCs (randr.cpp), then every CRTC's gamma
// size with the first output of each screen, then the ramps, each read
// back behind its set (ramps.cpp); a CRTC that did not take its ramp costs
// a round trip for each try more; the third asks every ramp too, to tell
// whether any was off, and a CRTC that held its table then is not read
// back after its set. A check takes three: its third asks every ramp and
// every output's name with the sizes. The outputs' names
// cost a reset nothing until a CRTC fails. The list is the first three,
// the load the fourth.

#include "display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "connection.h"
#include "crtcs.h"
#include "deadline.h"
#include "desktop_colours.h"
#include "display_state.h"
#include "failure.h"
#include "output_colours.h"
#include "profiles.h"
#include "ramps.h"
#include "randr.h"
#include "shown_text.h"
#include "trimmed.h"

const DisplayWords display_words = {"the X server", "CRTC", "monitor"};

namespace {

Display the_display;

// Whether `chosen` is one of the outputs a CRTC drives ("DP-1", or one of
// "HDMI-1+DP-2"), the whole name, as typed but for the spaces around it.
bool drives_output(const char* names, const char* typed)
{
    std::size_t length = std::strlen(typed);
    const char* chosen = trimmed(typed, length);
    if (length == 0)
        return false;
    for (const char* at = names; *at;) {
        const char* end = std::strchr(at, '+');
        const std::size_t part = end ? static_cast<std::size_t>(end - at) : std::strlen(at);
        if (part == length && !std::strncmp(at, chosen, length))
            return true;
        at += part + (end ? 1 : 0);
    }
    return false;
}

// Whether a CRTC that drives the outputs `names` was chosen.
bool is_chosen(const char* names, const TargetRequest& request)
{
    for (int c = 0; c < request.name_count; ++c)
        if (drives_output(names, request.names[c]))
            return true;
    return false;
}

// The monitors there are, for a name that is none of them: "DP-1, HDMI-1",
// each with its screen where there are several ("DUMMY0 on :0.1").
void list_monitors(const Crtcs& crtcs, char* names, std::size_t room)
{
    names[0] = '\0';
    for (int i = 0; i < crtcs.count; ++i) {
        const char* name = crtcs.crtc(i).names.text;
        if (!*name)
            continue;
        char screen[128], monitor[200];
        describe_screen_of(crtcs, i, screen, sizeof screen);
        std::snprintf(monitor, sizeof monitor, "%s%s", name, screen);
        if (std::strlen(names) + std::strlen(monitor) + 3 >= room)
            continue;
        std::strcat(names, *names ? ", " : "");
        std::strcat(names, monitor);
    }
}

// Leaves only the chosen monitors' CRTCs with a ramp to load or read (the
// others as if they had none). The failure, when a chosen name drives no
// CRTC (an output there is that drives none is named as not connected or
// off; another name gets the names there are), or none has a ramp.
Failure keep_chosen(Display& display, const TargetRequest& request)
{
    Crtcs& crtcs = display.crtcs;
    for (int c = 0; c < request.name_count; ++c) {
        const char* typed = request.names[c];
        bool found = false;
        for (int i = 0; i < crtcs.count && !found; ++i)
            found = drives_output(crtcs.crtc(i).names.text, typed);
        if (found)
            continue;
        for (int i = 0; i < crtcs.output_count; ++i) {
            const OutputState& output = crtcs.output(i).state;
            if (!drives_output(output.name, typed))
                continue;
            std::snprintf(display.what, sizeof display.what, "%s", output.name);
            return {FailureKind::unknown_name, display.what, output.connected ? "is off" : "is not connected"};
        }
        make_shown(typed, std::strlen(typed), display.what, 64);
        list_monitors(crtcs, display.known, sizeof display.known);
        return {FailureKind::unknown_name, display.what, nullptr, display.known};
    }
    bool any_ramp = false;
    for (int i = 0; i < crtcs.count; ++i) {
        if (!is_chosen(crtcs.crtc(i).names.text, request))
            crtcs.crtc(i).size = 0;
        any_ramp = any_ramp || crtcs.crtc(i).size > 0;
    }
    if (!any_ramp)
        return {FailureKind::no_ramp, nullptr, "the chosen monitors have no gamma ramp"};
    return {};
}

// Whether the outputs' names are asked: for a check, a choice or the
// profiles; a plain reset asks them only once a CRTC failed.
bool names_asked(const TargetRequest& request)
{
    return request.ramps || request.profiles || request.name_count > 0;
}

// The CRTCs of the screens with their gamma sizes, and their names too
// for a check, a choice or the profiles; every CRTC's ramp and every
// profile, where asked, come in the same round trip as the sizes. With
// monitors chosen, a screen none of whose monitors was chosen need have
// no ramp.
Failure find_crtcs(Display& display, const TargetRequest& request)
{
    const XDisplay& x = display.x;
    xcb_connection_t* connection = x.connection;
    Crtcs& crtcs = display.crtcs;
    // The profiles' atoms travel with RandR's version and the CRTCs.
    if (request.profiles)
        ask_profile_atoms(connection, display.profile_atoms);
    if (request.ramps)
        ask_colour_atoms(connection, display.colour_atoms);
    if (!list_crtcs(connection, x, crtcs, request.ramps) ||
        ((request.ramps || request.ramps_before) && !ask_ramps(connection, crtcs, display.ramps)) ||
        (request.profiles && !ask_profiles(connection, x, display.profile_atoms, crtcs, display.profiles)) ||
        (request.ramps && !ask_output_colours(connection, crtcs, display.colour_atoms, display.colours)) ||
        !read_gamma_sizes_and_names(connection, crtcs, names_asked(request)))
        return {compositor_owns_gamma() ? FailureKind::compositor : FailureKind::other, nullptr, failure_text()};
    if (request.profiles)
        receive_profiles(connection, x, crtcs, display.profiles);
    if (request.ramps)
        receive_output_colours(connection, crtcs, display.colours);
    if (request.name_count > 0)
        return keep_chosen(display, request);
    if (!any_screen_has_a_ramp(x, crtcs))
        return {FailureKind::no_ramp, nullptr, failure_text()};
    return {};
}

// The targets: every CRTC with a ramp, and where no monitor was chosen,
// each screen without one, which is said as a monitor without one is.
Failure make_targets(Display& display, const TargetRequest& request, TargetList& list)
{
    const Crtcs& crtcs = display.crtcs;
    const XDisplay& x = display.x;
    const auto room = static_cast<std::size_t>(crtcs.count + x.screen_count);
    display.targets = allocate_records<GammaTarget>(room);
    display.crtc_of = allocate<int>(room);
    display.texts = allocate<Display::TargetTexts>(room);
    display.kept = allocate<bool>(static_cast<std::size_t>(crtcs.count));
    display.outcomes = allocate<LoadOutcome>(room);
    if (!display.targets || !display.crtc_of || !display.texts || !display.kept || !display.outcomes)
        return out_of_memory;
    const bool names = names_asked(request);
    int count = 0;
    for (int i = 0; i < crtcs.count; ++i) {
        const std::uint16_t size = crtcs.crtc(i).size;
        if (size == 0)
            continue;
        // Where names were asked of every output, a CRTC without one
        // drives none.
        const bool drives_nothing = names && !crtcs.crtc(i).names.text[0];
        Display::TargetTexts& texts = display.texts.get()[count];
        describe_crtc(crtcs, i, drives_nothing ? "off" : nullptr, texts.name, sizeof texts.name);
        texts.unreadable[0] = '\0';
        const unsigned refused = request.ramps || request.ramps_before ? display.ramps.refusals.get()[i] : 0;
        if (refused && request.ramps)
            std::snprintf(texts.unreadable, sizeof texts.unreadable,
                          "the X server refused to give it (X error %u)", refused);
        display.crtc_of.get()[count] = i;
        display.targets.get()[count++] = {
            .name = texts.name,
            .monitor = crtcs.crtc(i).names.text,
            .screen = crtcs.crtc(i).screen,
            .crtc = crtcs.crtc(i).id,
            .size = size,
            .drives_monitor = !drives_nothing,
            .ramp = request.ramps || (request.ramps_before && !refused) ? display.ramps.channels(i) : nullptr,
            .unreadable = refused && request.ramps ? texts.unreadable : nullptr,
            .profile = request.profiles ? display.profiles.of_crtcs.get()[i] : MonitorProfile{},
            .broadcast_rgb = request.ramps ? display.colours.broadcast_of_crtcs.get()[i] : nullptr,
            .colour_matrix = request.ramps && display.colours.matrix_of_crtcs.get()[i],
        };
    }
    for (int number = x.first_screen; request.name_count == 0 && number < x.first_screen + x.screen_count;
         ++number) {
        if (screen_has_a_ramp(crtcs, number))
            continue;
        Display::TargetTexts& texts = display.texts.get()[count];
        std::snprintf(texts.name, sizeof texts.name, "screen %d of the X display \"%s\"", number, shown_display());
        display.crtc_of.get()[count] = -1;
        display.targets.get()[count++] = {.name = texts.name, .monitor = texts.name, .screen = number};
    }
    list.targets = display.targets.get();
    list.count = count;
    return {};
}

// The failure of a CRTC that did not take its ramp, named after its
// outputs, which are asked for now.
Failure load_failure(Display& display, const FailedCrtc& failed)
{
    Crtcs& crtcs = display.crtcs;
    name_crtcs(display.x.connection, crtcs);
    char error[32] = "";
    if (failed.set_error || failed.read_error)
        std::snprintf(error, sizeof error, "X error %u", failed.set_error ? failed.set_error : failed.read_error);
    describe_crtc(crtcs, failed.index, error[0] ? error : nullptr, display.what, sizeof display.what);
    const FailureKind kind = failed.set_error    ? FailureKind::refused
                             : failed.read_error ? FailureKind::refused_read
                                                 : FailureKind::not_kept;
    return {kind, display.what, nullptr, nullptr, failed.others_failed, failed.others_took};
}

}  // namespace

Display* open_display(const char* failure_line_start, int failure_status, Failure& failure)
{
    XDisplay& x = the_display.x;
    if (!open_connection(x, failure_line_start, failure_status)) {
        failure = {compositor_owns_gamma() ? FailureKind::compositor : FailureKind::no_display, nullptr,
                   failure_text()};
        return nullptr;
    }
    // Ask for RandR (and whether this is Xwayland) now, so the answers are
    // on their way while the ramp is built, with a request behind them
    // whose answer says they have come.
    xcb_prefetch_extension_data(x.connection, &xcb_randr_id);
    xcb_prefetch_extension_data(x.connection, &xwayland_extension);
    x.extension_marker = xcb_get_input_focus(x.connection).sequence;
    xcb_flush(x.connection);
    return &the_display;
}

namespace {

// What the last list kept, let go before a list anew on the same
// connection (--keep lists every second), whose waits get a deadline of
// their own.
void list_anew(Display& display)
{
    rearm_deadline(xcb_get_file_descriptor(display.x.connection));
    if (!display.listed) {
        display.listed = true;
        return;
    }
    display.crtcs = Crtcs{};
    display.ramps.~ReadRamps();
    new (&display.ramps) ReadRamps{};
    display.profiles.~Profiles();
    new (&display.profiles) Profiles{};
    display.colours = OutputColours{};
}

}  // namespace

TargetList list_targets(Display* display, const TargetRequest& request)
{
    list_anew(*display);
    TargetList list;
    list.failure = find_crtcs(*display, request);
    if (list.failure.kind == FailureKind::none && (request.ramps || request.ramps_before) &&
        !receive_ramps(display->x.connection, display->crtcs, display->ramps))
        list.failure = {FailureKind::other, nullptr, failure_text()};
    if (list.failure.kind == FailureKind::none)
        list.failure = make_targets(*display, request, list);
    // A check asks nothing more, and a failed list is followed by its
    // line: the clock must not interrupt a line being written.
    if (list.failure.kind != FailureKind::none || request.ramps)
        stop_deadline();
    return list;
}

LoadResult load_tables(Display* display, const TargetList& list, const std::uint16_t* const* tables)
{
    rearm_deadline(xcb_get_file_descriptor(display->x.connection));
    Crtcs& crtcs = display->crtcs;
    LoadResult result;
    auto crtc_tables = allocate<const std::uint16_t*>(static_cast<std::size_t>(crtcs.count));
    auto before = allocate<const std::uint16_t*>(static_cast<std::size_t>(crtcs.count));
    if (!crtc_tables || !before) {
        stop_deadline();
        result.failure = out_of_memory;
        return result;
    }
    // The ramps read before, where they were.
    for (int i = 0; i < crtcs.count; ++i) {
        crtc_tables.get()[i] = nullptr;
        before.get()[i] = i < display->ramps.count ? display->ramps.channels(i) : nullptr;
        display->kept.get()[i] = false;
    }
    for (int t = 0; t < list.count; ++t)
        if (display->crtc_of.get()[t] >= 0)
            crtc_tables.get()[display->crtc_of.get()[t]] = tables[t];
    FailedCrtc failed;
    if (!load_and_confirm_tables(display->x.connection, crtcs, crtc_tables.get(), before.get(), display->kept.get(),
                                 failed))
        result.failure = failed.index >= 0 ? load_failure(*display, failed)
                                           : Failure{FailureKind::other, nullptr, failure_text()};
    for (int t = 0; t < list.count; ++t) {
        const int i = display->crtc_of.get()[t];
        display->outcomes.get()[t] = i < 0 || !tables[t]      ? LoadOutcome::left
                                     : display->kept.get()[i] ? LoadOutcome::took
                                                              : LoadOutcome::failed;
    }
    result.outcomes = display->outcomes.get();
    // Nothing is waited for after this: the clock must not interrupt the
    // failure line being written.
    stop_deadline();
    return result;
}

void close_display(Display* display)
{
    close_connection(display->x);
    // As new for the next opening: --all opens the display more than once.
    display->~Display();
    new (display) Display{};
}

// X11 keeps nothing of the kind: what colours a screen past the ramp there
// is the outputs' properties, listed with the targets.
ColourSettings read_colour_settings(bool)
{
    return {};
}

DesktopColours read_desktop_colours()
{
    DesktopColours colours;
    // What is left of the run's time, which the X server had too.
    const unsigned long long end = run_end();
    read_desktop_night_light(colours, end);
    read_hyprsunset(colours, end);
    return colours;
}

void restart_run_time()
{
    restart_run_end();
}
