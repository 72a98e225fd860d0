// The display layer on X11: the screen is a connection to the X server named
// by DISPLAY, and a gamma ramp goes through RandR to every CRTC of every
// screen of that display, or of the one screen that DISPLAY names.
//
// Round trips are the cost that counts, so each step sends all its requests
// before it waits for the first answer. After the set-up (connection.cpp)
// a reset takes four: the RandR extension, then its version with every
// screen's CRTCs (randr.cpp), then every CRTC's gamma size with the first
// output of each screen, then the ramps, each read back behind its set
// (ramps.cpp); a CRTC that did not take its ramp costs a round trip for
// each try more. A check takes three: its third asks every ramp and every
// output's name with the sizes. The outputs' names cost a reset nothing
// until a CRTC fails.

#include "display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "connection.h"
#include "crtcs.h"
#include "deadline.h"
#include "failure.h"
#include "gamma_ramp.h"
#include "profiles.h"
#include "ramps.h"
#include "randr.h"
#include "shown_text.h"
#include "trimmed.h"

struct Screen {
    XDisplay display;
};

namespace {

Screen the_screen;

// The monitors chosen by name, and whether the last failure was one that
// is not there.
const char* const* chosen_names = nullptr;
int chosen_count = 0;
bool unknown_name = false;

// Whether the monitors' profiles are asked for, and the atoms they are
// asked by.
bool profiles_asked = false;
ProfileAtoms profile_atoms;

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
bool is_chosen(const char* names)
{
    for (int c = 0; c < chosen_count; ++c)
        if (drives_output(names, chosen_names[c]))
            return true;
    return false;
}

// The monitors there are, for a name that is none of them: "DP-1, HDMI-1",
// each with its screen where there are several ("DUMMY0 on :0.1").
void list_monitors(const Crtcs& crtcs, char* names, std::size_t room)
{
    names[0] = '\0';
    for (int i = 0; i < crtcs.count; ++i) {
        const char* name = crtcs.names.get()[i].text;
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
// others as if they had none); false, with the reason, when a chosen name
// drives no CRTC (an output there is that drives none is named as not
// connected or off; another name gets the names there are), or none has a
// ramp.
bool keep_chosen(Crtcs& crtcs)
{
    for (int c = 0; c < chosen_count; ++c) {
        bool found = false;
        for (int i = 0; i < crtcs.count && !found; ++i)
            found = drives_output(crtcs.names.get()[i].text, chosen_names[c]);
        if (found)
            continue;
        unknown_name = true;
        for (int i = 0; i < crtcs.output_count; ++i) {
            const OutputState& output = crtcs.output_states.get()[i];
            if (!drives_output(output.name, chosen_names[c]))
                continue;
            set_failure(output.connected ? "%s is off" : "%s is not connected", output.name);
            return false;
        }
        char shown[64], names[512];
        make_shown(chosen_names[c], std::strlen(chosen_names[c]), shown, sizeof shown);
        list_monitors(crtcs, names, sizeof names);
        set_failure("no monitor is named \"%s\"; the monitors are: %s", shown, *names ? names : "none");
        return false;
    }
    bool any_ramp = false;
    for (int i = 0; i < crtcs.count; ++i) {
        if (!is_chosen(crtcs.names.get()[i].text))
            crtcs.sizes.get()[i] = 0;
        any_ramp = any_ramp || crtcs.sizes.get()[i] > 0;
    }
    if (!any_ramp)
        set_failure("the chosen monitors have no gamma ramp");
    return any_ramp;
}

// The CRTCs of the screens with their gamma sizes, and their names too
// for a check, a choice or the profiles; then every CRTC's ramp and every
// profile are asked in the same round trip. With monitors chosen, a screen
// none of whose monitors was chosen need have no ramp.
bool find_crtcs(const XDisplay& display, Crtcs& crtcs, ReadRamps* ramps, Profiles* profiles)
{
    xcb_connection_t* connection = display.connection;
    unknown_name = false;
    if (!list_crtcs(connection, display, crtcs, ramps != nullptr) || (ramps && !ask_ramps(connection, crtcs, *ramps)) ||
        (profiles && !ask_profiles(connection, display, profile_atoms, crtcs, *profiles)) ||
        !read_gamma_sizes_and_names(connection, crtcs, ramps || profiles || chosen_count > 0))
        return false;
    if (profiles)
        receive_profiles(connection, display, crtcs, *profiles);
    return chosen_count > 0 ? keep_chosen(crtcs) : any_screen_has_a_ramp(display, crtcs);
}

// The failure line's reason for a CRTC that did not take its ramp, named
// after its outputs, which are asked for now.
void set_load_failure(xcb_connection_t* connection, Crtcs& crtcs, const FailedCrtc& failed)
{
    name_crtcs(connection, crtcs);
    char error[32] = "", crtc[128], others[96] = "";
    if (failed.set_error || failed.read_error)
        std::snprintf(error, sizeof error, "X error %u", failed.set_error ? failed.set_error : failed.read_error);
    describe_crtc(crtcs, failed.index, error[0] ? error : nullptr, crtc, sizeof crtc);
    if (failed.others_failed > 0)
        std::snprintf(others, sizeof others, " (and %d more CRTC%s)", failed.others_failed,
                      failed.others_failed == 1 ? "" : "s");
    if (failed.others_took > 0)
        std::snprintf(others + std::strlen(others), sizeof others - std::strlen(others),
                      "; %d other%s took it", failed.others_took, failed.others_took == 1 ? "" : "s");
    if (failed.set_error)
        set_failure("the X server refused the gamma ramp for %s%s", crtc, others);
    else if (failed.read_error)
        set_failure("the X server took the gamma ramp for %s but refused to read it back%s", crtc, others);
    else
        set_failure("%s took the gamma ramp but holds another one, after %d tries%s", crtc, load_attempts,
                    others);
}

// Each CRTC's table from its profile, for --calibration: null for a CRTC
// without a ramp, and for one whose profile is damaged, which is left as
// it is.
struct CalibrationTables {
    int count = 0;
    Owned<std::uint16_t*> of_crtcs;
    int damaged = -1;  // the first CRTC with a damaged profile
    int more_damaged = 0;
    int made = 0;
    ~CalibrationTables()
    {
        for (int i = 0; i < count; ++i)
            std::free(of_crtcs.get()[i]);
    }
};

// False, with the reason, when there is no memory for them.
bool make_tables(const Crtcs& crtcs, const Profiles& profiles, RampForProfile ramp_for, void* context,
                 CalibrationTables& tables)
{
    tables.of_crtcs = allocate<std::uint16_t*>(static_cast<std::size_t>(crtcs.count));
    if (!tables.of_crtcs) {
        set_failure("out of memory");
        return false;
    }
    for (; tables.count < crtcs.count; ++tables.count) {
        const int i = tables.count;
        const std::uint16_t size = crtcs.sizes.get()[i];
        std::uint16_t*& table = tables.of_crtcs.get()[i];
        table = size ? static_cast<std::uint16_t*>(std::malloc(6 * std::size_t{size})) : nullptr;
        if (size && !table) {
            set_failure("out of memory");
            return false;
        }
        if (!size)
            continue;
        if (ramp_for(profiles.of_crtcs.get()[i], table, size, context)) {
            // Only a CRTC that drives a monitor counts as one loaded.
            tables.made += crtcs.names.get()[i].text[0] != '\0';
            continue;
        }
        std::free(table);
        table = nullptr;
        tables.more_damaged += tables.damaged >= 0;
        tables.damaged = tables.damaged >= 0 ? tables.damaged : i;
    }
    return true;
}

// The failure line's reason for a CRTC whose profile is damaged, once the
// others were loaded.
void set_damaged_failure(const Crtcs& crtcs, const MonitorProfile& profile, const CalibrationTables& tables)
{
    char crtc[128], others[64] = "";
    describe_crtc(crtcs, tables.damaged, nullptr, crtc, sizeof crtc);
    const int more = tables.more_damaged;
    if (more > 0)
        std::snprintf(others, sizeof others, " (and %d more monitor%s)", more, more == 1 ? "" : "s");
    set_failure("%s was left as it is: its profile (%s) %s%s%s%s", crtc, profile.origin ? profile.origin : "?",
                profile.unreadable ? "cannot be read: " : "is damaged", profile.unreadable ? profile.unreadable : "",
                others, tables.made ? "; the other monitors were loaded" : "");
}

}  // namespace

Screen* open_screen(const char* failure_line_start, int failure_status)
{
    XDisplay& display = the_screen.display;
    if (!open_connection(display, failure_line_start, failure_status))
        return nullptr;
    // Ask for RandR now, so its answer is on its way while the ramp is
    // built, with a request behind it whose answer says it has come.
    if (profiles_asked)
        ask_profile_atoms(display.connection, profile_atoms);
    xcb_prefetch_extension_data(display.connection, &xcb_randr_id);
    display.extension_marker = xcb_get_input_focus(display.connection).sequence;
    xcb_flush(display.connection);
    return &the_screen;
}

bool load_ramp_on_every_monitor(Screen* screen, const GammaRamp& ramp)
{
    // Without a connection there is nothing to try; the reason is the one
    // open_screen left.
    if (!screen)
        return false;
    const XDisplay& display = screen->display;
    Crtcs crtcs;
    FailedCrtc failed;
    const bool loaded = find_crtcs(display, crtcs, nullptr, nullptr) &&
                        load_and_confirm_ramps(display.connection, crtcs, ramp, failed);
    if (failed.index >= 0)
        set_load_failure(display.connection, crtcs, failed);
    // Nothing is waited for after this: the clock must not interrupt the
    // failure line being written.
    stop_deadline();
    return loaded;
}

bool load_calibration_on_every_monitor(Screen* screen, RampForProfile ramp_for, void* context)
{
    if (!screen)
        return false;
    const XDisplay& display = screen->display;
    Crtcs crtcs;
    Profiles profiles;
    CalibrationTables tables;
    FailedCrtc failed;
    const bool loaded = find_crtcs(display, crtcs, nullptr, &profiles) &&
                        make_tables(crtcs, profiles, ramp_for, context, tables) &&
                        load_and_confirm_tables(display.connection, crtcs, tables.of_crtcs.get(), failed);
    if (failed.index >= 0)
        set_load_failure(display.connection, crtcs, failed);
    else if (loaded && tables.damaged >= 0)
        set_damaged_failure(crtcs, profiles.of_crtcs.get()[tables.damaged], tables);
    stop_deadline();
    return loaded && tables.damaged < 0;
}

bool read_ramp_of_every_monitor(Screen* screen, MonitorReport report, void* context)
{
    if (!screen)
        return false;
    const XDisplay& display = screen->display;
    Crtcs crtcs;
    ReadRamps ramps;
    Profiles profiles;
    const bool read = find_crtcs(display, crtcs, &ramps, profiles_asked ? &profiles : nullptr) &&
                      receive_ramps(display.connection, crtcs, ramps);
    stop_deadline();
    if (!read)
        return false;
    for (int i = 0; i < crtcs.count; ++i) {
        const std::uint16_t size = crtcs.sizes.get()[i];
        if (size == 0)
            continue;
        // Names were asked of every output: a CRTC without one drives none.
        const bool drives_nothing = !crtcs.names.get()[i].text[0];
        char name[160], error[64] = "";
        describe_crtc(crtcs, i, drives_nothing ? "off" : nullptr, name, sizeof name);
        if (const unsigned refused = ramps.refusals.get()[i])
            std::snprintf(error, sizeof error, "the X server refused to give it (X error %u)", refused);
        report({name, size, ramps.channels(i), drives_nothing, crtcs.names.get()[i].text,
                crtcs.screens.get()[i], crtcs.ids.get()[i], error[0] ? error : nullptr, ColourMode::unknown,
                profiles_asked ? profiles.of_crtcs.get()[i] : MonitorProfile{}},
               context);
    }
    // A screen without a ramp is said as a monitor without one is.
    for (int number = display.first_screen; chosen_count == 0 && number < display.first_screen + display.screen_count;
         ++number) {
        if (screen_has_a_ramp(crtcs, number))
            continue;
        char name[160];
        std::snprintf(name, sizeof name, "screen %d of the X display \"%s\"", number, shown_display());
        report({name, 0, nullptr, false, name, number, 0, nullptr, ColourMode::unknown, {}}, context);
    }
    return true;
}

void close_screen(Screen* screen)
{
    close_connection(screen->display);
}

const char* display_failure_reason()
{
    return failure_text();
}

void ask_for_profiles(bool asked)
{
    profiles_asked = asked;
}

void choose_monitors(const char* const* names, int count)
{
    chosen_names = names;
    chosen_count = count;
}

bool failed_on_unknown_name()
{
    return unknown_name;
}
