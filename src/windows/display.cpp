// The display layer on Windows: the ramp goes to the screen's device context
// (GetDC with a null window), then to a context of each display attached to
// the desktop. Since Windows 10 1903 an extended desktop refuses the
// screen's context, and older drivers passed it on to only some monitors;
// a display's own context reaches that display.

#include "display.h"

#include <windows.h>

#include "colour_mode.h"
#include "error_text.h"
#include "letter_case.h"
#include "profile_file.h"
#include "ramp_check.h"
#include "shown_text.h"
#include "text_append.h"
#include "trimmed.h"

struct Screen {
    HDC dc;
};

namespace {

Screen the_screen;
char failure_text[1024];

// The first display that did not take the ramp, by name, and why: the
// error it refused with, or that it took the call and holds another ramp.
struct FailedDisplay {
    WCHAR display[32];
    DWORD code;
    bool not_kept;
};

void add_to_failure(const char* text)
{
    append_text(failure_text, sizeof failure_text, text);
}

void set_failure(const char* text)
{
    failure_text[0] = '\0';
    add_to_failure(text);
}

// Appends a name of the system's, of up to `length` UTF-16 units, as
// every name is shown: UTF-8, control characters as '?'.
void append_name(char* out, std::size_t room, const WCHAR* name, int length)
{
    int units = 0;
    while (units < length && name[units])
        ++units;
    static char text[3 * 128 + 1], shown[sizeof text];
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, name, units, text, sizeof text - 1, nullptr, nullptr);
    make_shown_name(text, bytes > 0 ? std::size_t(bytes) : 0, shown, sizeof shown);
    append_text(out, room, shown);
}

// " (and 2 more displays)" where others failed alike.
void add_more_displays(int others)
{
    if (others > 0) {
        char more[48];
        wsprintfA(more, " (and %d more display%s)", others, others == 1 ? "" : "s");
        add_to_failure(more);
    }
}

void describe_failed_display(const FailedDisplay& first, int others)
{
    failure_text[0] = '\0';
    append_name(failure_text, sizeof failure_text, first.display, 32);
    if (first.not_kept) {
        char words[80];
        wsprintfA(words, " took the gamma ramp but holds another one, after %d tries", load_attempts);
        add_to_failure(words);
    } else {
        add_to_failure(": ");
        add_to_failure(windows_error_text(first.code));
    }
    add_more_displays(others);
}

// Whether a context that refused has no gamma ramp at all. The capability
// only explains a refusal, never skips a call: some systems (Wine among
// them) report it on no context although sets work.
bool lacks_gamma_ramp(HDC dc)
{
    return dc && !(GetDeviceCaps(dc, COLORMGMTCAPS) & CM_GAMMA_RAMP);
}

// What a context did with the ramp: took it and holds it, refused it, has
// no ramp, or took the call and holds another.
enum class Outcome { took, refused, no_ramp, not_kept };

// Room for the ramps read back, out of the stack frame.
GammaRamp read_back;

// Loads the ramp through `dc` and reads it back, trying again when it is
// refused or not held. A ramp that cannot be read back is taken on the
// system's word. Where Windows maps the colours itself (`device`'s colour
// mode, asked only then), what it holds is its own business. On refusal
// `code` is the last try's own error (0 when it set none).
Outcome set_ramp(HDC dc, const WCHAR* device, const GammaRamp& ramp, DWORD& code)
{
    bool refused = false;
    for (int attempt = 0; attempt < load_attempts; ++attempt) {
        SetLastError(0);
        refused = !SetDeviceGammaRamp(dc, const_cast<GammaRamp*>(&ramp));
        if (refused) {
            code = GetLastError();
            continue;
        }
        if (!GetDeviceGammaRamp(dc, &read_back) ||
            holds_ramp(read_back.entries, ramp.entries, GammaRamp::size * 3))
            return Outcome::took;
        if (device && system_maps_colours(colour_mode_of(device)))
            return Outcome::took;
    }
    if (!refused)
        return Outcome::not_kept;
    return lacks_gamma_ramp(dc) ? Outcome::no_ramp : Outcome::refused;
}

// The displays chosen by name, and whether the last failure was one that
// is not there.
const char* const* chosen_names = nullptr;
int chosen_count = 0;
bool unknown_name = false;

// Whether a check reads the displays' profiles.
bool profiles_asked = false;

// Calls `visit` with the name of each display attached to the desktop.
// Mirroring drivers (remote desktop, screen capture) are no monitor of
// their own. Gives how many displays.
template <typename Visit>
int for_each_display_name(Visit visit)
{
    int count = 0;
    DISPLAY_DEVICEW device;
    for (DWORD index = 0;; ++index) {
        device.cb = sizeof device;
        if (!EnumDisplayDevicesW(nullptr, index, &device, 0))
            break;
        if (!(device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) ||
            (device.StateFlags & DISPLAY_DEVICE_MIRRORING_DRIVER))
            continue;
        ++count;
        if (!visit(device.DeviceName))
            break;
    }
    return count;
}

// Whether `typed` names the display: "\\.\DISPLAY2" or "DISPLAY2", in any
// letter case, the spaces around it left out.
bool names_display(const char* typed, const WCHAR* device)
{
    char name[40] = "", chosen[40] = "";
    append_name(name, sizeof name, device, 32);
    const char* short_name = name[0] == '\\' && name[1] == '\\' && name[3] == '\\' ? name + 4 : name;
    std::size_t length = std::size_t(lstrlenA(typed));
    const char* start = trimmed(typed, length);
    if (length == 0 || length >= sizeof chosen)
        return false;
    lstrcpynA(chosen, start, static_cast<int>(length) + 1);
    return same_ignoring_case(chosen, name) || same_ignoring_case(chosen, short_name);
}

bool is_chosen(const WCHAR* device)
{
    for (int i = 0; i < chosen_count; ++i)
        if (names_display(chosen_names[i], device))
            return true;
    return chosen_count == 0;
}

// Every chosen name is a display's; false, with the reason (the names
// there are), when one is not.
bool chosen_names_are_displays()
{
    unknown_name = false;
    for (int i = 0; i < chosen_count; ++i) {
        bool found = false;
        for_each_display_name([&](const WCHAR* device) {
            found = names_display(chosen_names[i], device);
            return !found;
        });
        if (found)
            continue;
        char shown[64];
        make_shown(chosen_names[i], lstrlenA(chosen_names[i]), shown, sizeof shown);
        failure_text[0] = '\0';
        add_to_failure("no display is named \"");
        add_to_failure(shown);
        add_to_failure("\"; the displays are:");
        int listed = 0;
        for_each_display_name([&](const WCHAR* device) {
            add_to_failure(listed++ ? ", " : " ");
            append_name(failure_text, sizeof failure_text, device, 32);
            return true;
        });
        if (!listed)
            add_to_failure(" none");
        unknown_name = true;
        return false;
    }
    return true;
}

// The chosen displays attached to the desktop, each with a context of its
// own, made for it and deleted again (ReleaseDC would leave a made context
// alive); the context is null when it could not be made, with its error in
// `code`.
struct AttachedDisplay {
    WCHAR device[32];
    HDC dc;
    DWORD code;
};
constexpr int max_displays = 64;
AttachedDisplay attached[max_displays];

// Fills `attached`; gives how many were chosen, and in `listed` how many
// are attached, chosen or not.
int open_displays(int& listed)
{
    int count = 0;
    listed = for_each_display_name([&](const WCHAR* device) {
        if (!is_chosen(device))
            return true;
        AttachedDisplay& display = attached[count++];
        lstrcpynW(display.device, device, 32);
        SetLastError(0);
        display.dc = CreateDCW(L"DISPLAY", device, nullptr, nullptr);
        display.code = display.dc ? 0 : GetLastError();
        return count < max_displays;
    });
    return count;
}

void close_displays(int count)
{
    for (int i = 0; i < count; ++i)
        if (attached[i].dc)
            DeleteDC(attached[i].dc);
}

// Whether the context holds `ramp` already, read before the run sets any:
// under Wine every context shares one ramp, so after the first set each
// would seem to.
bool holds(HDC dc, const GammaRamp& ramp)
{
    return dc && GetDeviceGammaRamp(dc, &read_back) &&
           holds_ramp(read_back.entries, ramp.entries, GammaRamp::size * 3);
}

// Some drivers (Intel's) skip a ramp equal to the one they hold, although
// the hardware may hold another (a game in full screen changes it by
// another path): a context that already holds the ramp is first sent one
// a step off, its entry 0 raised by one.
void nudge(HDC dc, const GammaRamp& ramp)
{
    static GammaRamp nudged;
    nudged = ramp;
    for (int channel = 0; channel < 3; ++channel)
        ++nudged.entries[channel * GammaRamp::size];
    SetDeviceGammaRamp(dc, &nudged);
}

}  // namespace

Screen* open_screen(const char*, int)
{
    the_screen.dc = GetDC(nullptr);
    return the_screen.dc ? &the_screen : nullptr;
}

namespace {

// Where each display's ramp comes from, when it is each display's
// calibration: its profile.
struct RampSource {
    RampForProfile ramp_for;
    void* context;
};

GammaRamp display_ramps[max_displays];
bool display_damaged[max_displays];
GammaRamp screen_ramp;

// The profile being turned into a ramp, out of the stack frame.
ProfileFile calibrating;

// Each display's ramp from its profile; false for one whose profile is
// damaged or cannot be read, which the failure names (the first one only).
bool calibrate(const RampSource& source, HDC dc, const WCHAR* device, GammaRamp& ramp, int& damaged)
{
    ProfileFile& profile = calibrating;
    read_profile_file(dc, device, profile);
    const bool made = source.ramp_for(monitor_profile(profile), ramp.entries, GammaRamp::size, source.context);
    if (!made && damaged++ == 0) {
        failure_text[0] = '\0';
        if (device)
            append_name(failure_text, sizeof failure_text, device, 32);
        else
            add_to_failure("the screen");
        add_to_failure(" was left as it is: its profile (");
        add_to_failure(profile.path);
        add_to_failure(profile.error[0] ? ") cannot be read: " : ") is damaged");
        add_to_failure(profile.error);
    }
    free_profile(profile);
    return made;
}

// Loads `same` into every chosen display, or where `calibrating`, each
// display's calibration from `source`; a display whose profile is damaged
// is left as it is, and the load fails.
template <bool calibrating>
bool load_everywhere(Screen* screen, const GammaRamp* same, const RampSource& source)
{
    if (!chosen_names_are_displays())
        return false;
    int displays = 0;
    const int count = open_displays(displays);
    auto ramp_of = [&](int i) -> const GammaRamp& { return calibrating ? display_ramps[i] : *same; };
    auto left_as_is = [&](int i) { return calibrating && display_damaged[i]; };
    // Chosen displays get the ramp through their own contexts; the
    // screen's context is a display's only where one display is attached,
    // and with calibrations, only where none is listed.
    HDC screen_dc = (chosen_count == 0 || displays <= 1) && (!calibrating || count == 0) && screen ? screen->dc
                                                                                                   : nullptr;
    int damaged = 0;
    if (calibrating) {
        for (int i = 0; i < count; ++i)
            display_damaged[i] = !calibrate(source, attached[i].dc, attached[i].device, display_ramps[i], damaged);
        if (screen_dc && !calibrate(source, screen_dc, nullptr, screen_ramp, damaged))
            screen_dc = nullptr;
    }
    const GammaRamp& own_ramp = calibrating ? screen_ramp : *same;
    const bool screen_held = holds(screen_dc, own_ramp);
    bool held[max_displays];
    for (int i = 0; i < count; ++i)
        held[i] = !left_as_is(i) && holds(attached[i].dc, ramp_of(i));

    DWORD screen_code = 0;
    if (screen_held)
        nudge(screen_dc, own_ramp);
    const Outcome screen_outcome = screen_dc ? set_ramp(screen_dc, count == 1 ? attached[0].device : nullptr,
                                                        own_ramp, screen_code)
                                             : Outcome::refused;
    int took = 0, failed = 0;
    FailedDisplay first{};
    for (int i = 0; i < count; ++i) {
        const AttachedDisplay& display = attached[i];
        if (left_as_is(i))
            continue;
        DWORD code = display.code;
        if (held[i])
            nudge(display.dc, ramp_of(i));
        const Outcome outcome = display.dc ? set_ramp(display.dc, display.device, ramp_of(i), code) : Outcome::refused;
        took += outcome == Outcome::took;
        if ((outcome == Outcome::refused || outcome == Outcome::not_kept) && failed++ == 0) {
            lstrcpynW(first.display, display.device, 32);
            first.code = code;
            first.not_kept = outcome == Outcome::not_kept;
        }
    }
    close_displays(count);

    // A display without a ramp is left out: nothing on it can be tinted.
    // With one display (or none listed) the screen's context is that
    // display's.
    const bool loaded = (took > 0 && failed == 0) || (displays <= 1 && screen_outcome == Outcome::took);
    if (loaded && damaged == 0)
        return true;
    if (failed > 0) {
        describe_failed_display(first, failed - 1);
    } else if (damaged > 0) {
        add_more_displays(damaged - 1);
        if (took > 0)
            add_to_failure("; the other displays were loaded");
    } else if (screen_outcome == Outcome::not_kept) {
        describe_failed_display({L"the screen", 0, true}, 0);
    } else if (displays > 0 || screen_outcome == Outcome::no_ramp) {
        set_failure("no display has a gamma ramp");
    } else {
        set_failure(windows_error_text(screen_code));
    }
    return false;
}

}  // namespace

bool load_ramp_on_every_monitor(Screen* screen, const GammaRamp& ramp)
{
    return load_everywhere<false>(screen, &ramp, {});
}

bool load_calibration_on_every_monitor(Screen* screen, RampForProfile ramp_for, void* context)
{
    return load_everywhere<true>(screen, nullptr, {ramp_for, context});
}

void ask_for_profiles(bool asked)
{
    profiles_asked = asked;
}

namespace {

// A display's ramp as read, for a check: all are read before any is
// reported.
struct ReadDisplay {
    char name[400];
    char device[100];  // the display's own name, \\.\DISPLAY1
    bool has_ramp;
    char error[300];   // why its ramp could not be read, or empty
    ColourMode colour;
    ProfileFile profile;
    GammaRamp ramp;
};
ReadDisplay read_displays[max_displays];

// "\\.\DISPLAY1 (Generic PnP Monitor)": the device, and the monitor on it
// where the system names one, as UTF-8.
void name_display(const WCHAR* device, char* out, std::size_t room)
{
    out[0] = '\0';
    append_name(out, room, device, 32);
    DISPLAY_DEVICEW monitor;
    monitor.cb = sizeof monitor;
    if (EnumDisplayDevicesW(device, 0, &monitor, 0) && monitor.DeviceString[0]) {
        append_text(out, room, " (");
        append_name(out, room, monitor.DeviceString, 128);
        append_text(out, room, ")");
    }
}

// The display's profile where a check asks for it; none otherwise.
void read_asked_profile(HDC dc, const WCHAR* device, ProfileFile& profile)
{
    profile = {};
    if (profiles_asked)
        read_profile_file(dc, device, profile);
}

// Reads a display's ramp through `dc`; false when it refused although it
// has a ramp, with the refusal's code.
bool read_ramp(HDC dc, ReadDisplay& display, DWORD& code)
{
    SetLastError(0);
    display.has_ramp = dc && GetDeviceGammaRamp(dc, &display.ramp);
    if (display.has_ramp)
        return true;
    code = GetLastError();
    return lacks_gamma_ramp(dc);
}

}  // namespace

bool read_ramp_of_every_monitor(Screen* screen, MonitorReport report, void* context)
{
    if (!chosen_names_are_displays())
        return false;
    // A display that refuses is reported as such beside the others.
    int listed = 0, unreadable = 0;
    int count = open_displays(listed);
    for (int i = 0; i < count; ++i) {
        const AttachedDisplay& attached_display = attached[i];
        ReadDisplay& display = read_displays[i];
        name_display(attached_display.device, display.name, sizeof display.name);
        display.device[0] = display.error[0] = '\0';
        append_name(display.device, sizeof display.device, attached_display.device, 32);
        display.colour = colour_mode_of(attached_display.device);
        read_asked_profile(attached_display.dc, attached_display.device, display.profile);
        DWORD code = attached_display.code;
        if (!attached_display.dc || !read_ramp(attached_display.dc, display, code)) {
            display.has_ramp = false;
            append_text(display.error, sizeof display.error, windows_error_text(code));
            ++unreadable;
        }
    }
    close_displays(count);
    // With no display listed, the screen's context is the one there is.
    if (count == 0) {
        ReadDisplay& display = read_displays[count++];
        lstrcpyA(display.name, "the screen");
        lstrcpyA(display.device, "the screen");
        display.error[0] = '\0';
        display.colour = ColourMode::unknown;
        read_asked_profile(screen ? screen->dc : nullptr, nullptr, display.profile);
        DWORD code = 0;
        if (!read_ramp(screen ? screen->dc : nullptr, display, code)) {
            set_failure(windows_error_text(code));
            return false;
        }
    }
    bool any_ramp = false;
    for (int i = 0; i < count; ++i)
        any_ramp = any_ramp || read_displays[i].has_ramp;
    if (!any_ramp && unreadable == 0) {
        set_failure("no display has a gamma ramp");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const ReadDisplay& display = read_displays[i];
        report({display.name, display.has_ramp ? GammaRamp::size : 0,
                display.has_ramp ? display.ramp.entries : nullptr, false, display.device, -1, 0,
                display.error[0] ? display.error : nullptr, display.colour, monitor_profile(display.profile)},
               context);
    }
    for (int i = 0; i < count; ++i)
        free_profile(read_displays[i].profile);
    return true;
}

void close_screen(Screen* screen)
{
    ReleaseDC(nullptr, screen->dc);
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

const char* display_failure_reason()
{
    return failure_text;
}
