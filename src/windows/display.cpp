// The display layer on Windows: the ramp goes to the screen's device context
// (GetDC with a null window), then to a context of each display attached to
// the desktop. Since Windows 10 1903 an extended desktop refuses the
// screen's context, and older drivers passed it on to only some monitors;
// a display's own context reaches that display.

#include "display.h"

#include <windows.h>

#include <tlhelp32.h>

#include <cstring>

#include "colour_mode.h"
#include "gamma_ramp.h"
#include "error_text.h"
#include "letter_case.h"
#include "load_policy.h"
#include "profile_file.h"
#include "ramp_check.h"
#include "shown_text.h"
#include "text_append.h"
#include "trimmed.h"

struct Display {
    HDC dc;  // the screen's context, GetDC(NULL); null when it cannot be had
};

const DisplayWords display_words = {"Windows", "display", "display"};

namespace {

Display the_display;

// A failure's texts.
char failure_what[200];
char failure_words[300];
char known_names[600];
// The failures of fixed words, kept whole: built in place, each would
// take a writable copy of its own in the exe.
constexpr Failure no_gamma_ramp{FailureKind::no_ramp, nullptr, "no display has a gamma ramp"};
constexpr Failure unknown_name{FailureKind::unknown_name, failure_what, nullptr, known_names};
constexpr Failure screen_not_kept{FailureKind::not_kept, "the screen"};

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

// A refusal in the system's own words, kept for its failure.
Failure refused_with(const char* what, DWORD code)
{
    failure_words[0] = '\0';
    append_text(failure_words, sizeof failure_words, windows_error_text(code));
    return {FailureKind::refused, what, failure_words};
}

// Whether a context lacks the capability of a gamma ramp; it never skips
// a call (see refusal()).
bool lacks_gamma_ramp(HDC dc)
{
    return dc && !(GetDeviceCaps(dc, COLORMGMTCAPS) & CM_GAMMA_RAMP);
}

// Room for the ramps read back, out of the stack frame.
GammaRamp read_back;

// Loads the ramp through `dc` and reads it back, trying again when it is
// refused or not held. A ramp that cannot be read back is taken on the
// system's word. Where Windows maps the colours itself (`device`'s colour
// mode, asked only then), what it holds is its own business. On refusal
// `code` is the last try's own error (0 when it set none); `ramp_was_read`
// says whether this run read the context's ramp.
Outcome set_ramp(HDC dc, const WCHAR* device, const GammaRamp& ramp, bool ramp_was_read, DWORD& code)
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
    return refusal(lacks_gamma_ramp(dc), ramp_was_read);
}

constexpr int max_displays = 64;

// The displays attached to the desktop, by their devices' names.
// Mirroring drivers (remote desktop, screen capture) are no monitor of
// their own.
WCHAR attached[max_displays][32];
int attached_count;

void find_attached_displays()
{
    attached_count = 0;
    DISPLAY_DEVICEW device;
    for (DWORD index = 0; attached_count < max_displays; ++index) {
        device.cb = sizeof device;
        if (!EnumDisplayDevicesW(nullptr, index, &device, 0))
            break;
        if ((device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) &&
            !(device.StateFlags & DISPLAY_DEVICE_MIRRORING_DRIVER))
            lstrcpynW(attached[attached_count++], device.DeviceName, 32);
    }
}

// Whether `typed` names the display: "\\.\DISPLAY2" or "DISPLAY2", in any
// letter case, the spaces around it left out.
bool names_display(const char* typed, const WCHAR* device)
{
    char name[40] = "", chosen[40] = "";
    append_name(name, sizeof name, device, 32);
    const char* short_name = name[0] == '\\' && name[1] == '\\' && name[3] == '\\' ? name + 4 : name;
    std::size_t length = std::size_t(std::strlen(typed));
    const char* start = trimmed(typed, length);
    if (length == 0 || length >= sizeof chosen)
        return false;
    lstrcpynA(chosen, start, static_cast<int>(length) + 1);
    return same_ignoring_case(chosen, name) || same_ignoring_case(chosen, short_name);
}

bool is_chosen(const WCHAR* device, const TargetRequest& request)
{
    for (int i = 0; i < request.name_count; ++i)
        if (names_display(request.names[i], device))
            return true;
    return request.name_count == 0;
}

// Every chosen name is a display's; the failure, with the names there
// are, when one is not.
Failure check_chosen_names(const TargetRequest& request)
{
    for (int i = 0; i < request.name_count; ++i) {
        bool found = false;
        for (int d = 0; d < attached_count && !found; ++d)
            found = names_display(request.names[i], attached[d]);
        if (found)
            continue;
        make_shown(request.names[i], std::strlen(request.names[i]), failure_what, 64);
        known_names[0] = '\0';
        for (int d = 0; d < attached_count; ++d) {
            append_text(known_names, sizeof known_names, d ? ", " : "");
            append_name(known_names, sizeof known_names, attached[d], 32);
        }
        return unknown_name;
    }
    return {};
}

// A target: a chosen display attached to the desktop, with a context of
// its own, made for it and deleted again (ReleaseDC would leave a made
// context alive), null when it could not be made, with its error in
// `code`; or where none is listed, the screen. What a list read of it.
struct Target {
    WCHAR device[32];
    HDC dc;
    DWORD code;
    char name[400];
    char own_name[100];  // \\.\DISPLAY1
    char description[300];  // the monitor on it, as the system names it
    char unreadable[300];
    ProfileFile profile;
    GammaRamp ramp;
};
Target targets[max_displays];
// From the heap: in static storage their defaults would take room in the
// exe's file.
GammaTarget* listed;
LoadOutcome outcomes[max_displays];
int target_count;
// Whether the list was the screen's alone, and whether displays were
// chosen; with none chosen, the screen's context also reaches them all.
bool screen_only;
bool any_chosen;

// Fills `targets` with the chosen displays; gives how many.
int open_displays(const TargetRequest& request)
{
    int count = 0;
    for (int d = 0; d < attached_count; ++d) {
        if (!is_chosen(attached[d], request))
            continue;
        Target& target = targets[count++];
        lstrcpynW(target.device, attached[d], 32);
        SetLastError(0);
        target.dc = CreateDCW(L"DISPLAY", attached[d], nullptr, nullptr);
        target.code = target.dc ? 0 : GetLastError();
    }
    return count;
}

// "\\.\DISPLAY1 (Generic PnP Monitor)": the device, and the monitor on it
// where the system names one (also alone, in `description`), as UTF-8.
void name_display(const WCHAR* device, char* out, std::size_t room, char* description, std::size_t described)
{
    out[0] = description[0] = '\0';
    append_name(out, room, device, 32);
    DISPLAY_DEVICEW monitor;
    monitor.cb = sizeof monitor;
    if (EnumDisplayDevicesW(device, 0, &monitor, 0) && monitor.DeviceString[0]) {
        append_name(description, described, monitor.DeviceString, 128);
        append_text(out, room, " (");
        append_text(out, room, description);
        append_text(out, room, ")");
    }
}

// Reads the target's ramp, where asked; false when it refused although it
// has a ramp, with the refusal's code.
bool read_ramp(Target& target, bool& has_ramp)
{
    SetLastError(0);
    has_ramp = target.dc && GetDeviceGammaRamp(target.dc, &target.ramp);
    if (has_ramp)
        return true;
    target.code = target.dc ? GetLastError() : target.code;
    return lacks_gamma_ramp(target.dc);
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

Display* open_display(const char*, int, Failure&)
{
    // Without the screen's context the displays' own may still be had.
    the_display.dc = GetDC(nullptr);
    return &the_display;
}

namespace {

// Lists the targets into `listed`; the failure, where a check finds none
// it can judge.
Failure list_into(Display* display, const TargetRequest& request)
{
    if (!listed)
        return out_of_memory;
    any_chosen = request.name_count > 0;
    target_count = open_displays(request);
    // With no display listed, the screen's context is the one there is.
    screen_only = target_count == 0;
    if (screen_only) {
        Target& screen = targets[target_count++];
        lstrcpynW(screen.device, L"the screen", 32);
        screen.dc = display->dc;
        screen.code = 0;
    }
    int unreadable = 0;
    bool any_ramp = false;
    for (int i = 0; i < target_count; ++i) {
        Target& target = targets[i];
        GammaTarget& shown = listed[i];
        const WCHAR* device = screen_only ? nullptr : target.device;
        target.own_name[0] = target.name[0] = target.unreadable[0] = target.description[0] = '\0';
        append_name(target.own_name, sizeof target.own_name, target.device, 32);
        // The monitor on a display is named in a check's lines only.
        if (request.ramps && device)
            name_display(device, target.name, sizeof target.name, target.description, sizeof target.description);
        else
            append_text(target.name, sizeof target.name, target.own_name);
        shown.name = target.name;
        shown.description = target.description[0] ? target.description : nullptr;
        shown.monitor = target.own_name;
        shown.screen = -1;
        shown.drives_monitor = true;
        shown.size = GammaRamp::size;
        if (request.ramps && device)
            shown.colour = colour_mode_of(device);
        if (request.profiles) {
            read_profile_file(target.dc, device, target.profile);
            shown.profile = monitor_profile(target.profile);
        }
        if (!request.ramps && !request.ramps_before)
            continue;
        bool has_ramp;
        const bool read = read_ramp(target, has_ramp);
        if (!request.ramps) {
            shown.ramp = read && has_ramp ? target.ramp.entries : nullptr;
            continue;
        }
        if (!read) {
            if (screen_only)
                return refused_with(nullptr, target.code);
            append_text(target.unreadable, sizeof target.unreadable, windows_error_text(target.code));
            shown.unreadable = target.unreadable;
            ++unreadable;
        }
        any_ramp = any_ramp || has_ramp;
        shown.size = has_ramp ? GammaRamp::size : 0;
        shown.ramp = has_ramp ? target.ramp.entries : nullptr;
    }
    if (request.ramps && !any_ramp && unreadable == 0)
        return no_gamma_ramp;
    return {};
}

}  // namespace

namespace {

// The last list's contexts and profiles, let go before a list anew (--keep
// lists about once a second) and when the display is closed.
void let_go_of_list()
{
    for (int i = 0; i < target_count; ++i) {
        free_profile(targets[i].profile);
        if (!screen_only && targets[i].dc)
            DeleteDC(targets[i].dc);
    }
    target_count = 0;
    std::free(listed);
    listed = nullptr;
}

}  // namespace

TargetList list_targets(Display* display, const TargetRequest& request)
{
    TargetList list;
    let_go_of_list();
    find_attached_displays();
    list.failure = check_chosen_names(request);
    if (list.failure.kind == FailureKind::none) {
        listed = static_cast<GammaTarget*>(std::calloc(max_displays, sizeof(GammaTarget)));
        list.failure = list_into(display, request);
    }
    if (list.failure.kind == FailureKind::none) {
        list.targets = listed;
        list.count = target_count;
    }
    return list;
}

LoadResult load_tables(Display* display, const TargetList& list, const std::uint16_t* const* tables)
{
    // Chosen displays get their tables through their own contexts. The
    // screen's context is a display's only where one display is attached,
    // or where none was chosen and all are sent the same table.
    bool same = true;
    for (int i = 1; i < list.count; ++i)
        same = same && tables[i] == tables[0];
    const int count = screen_only ? 0 : list.count;
    HDC screen_dc = loads_through_screen(screen_only, same, any_chosen, attached_count) && tables[0] ? display->dc
                                                                                                     : nullptr;
    const auto* own_ramp = reinterpret_cast<const GammaRamp*>(tables[0]);
    auto ramp_of = [&](int i) -> const GammaRamp& { return *reinterpret_cast<const GammaRamp*>(tables[i]); };
    const bool screen_held = holds(screen_dc, *own_ramp);
    // A display's ramp read before the load, where the list read it, is
    // not read again.
    bool held[max_displays];
    for (int i = 0; i < count; ++i)
        held[i] = tables[i] && (listed[i].ramp ? holds_ramp(listed[i].ramp, ramp_of(i).entries, GammaRamp::size * 3)
                                               : holds(targets[i].dc, ramp_of(i)));

    DWORD screen_code = 0;
    if (screen_held)
        nudge(screen_dc, *own_ramp);
    // The screen's context is the one display's where there is one.
    const bool screen_read = (screen_only || count == 1) && listed[0].ramp;
    const Outcome screen_outcome = screen_dc ? set_ramp(screen_dc, count == 1 ? targets[0].device : nullptr,
                                                        *own_ramp, screen_read, screen_code)
                                             : Outcome::refused;
    LoadTally tally;
    tally.given = screen_only && tables[0];
    Failure first_failure;
    for (int i = 0; i < count; ++i) {
        const Target& target = targets[i];
        outcomes[i] = LoadOutcome::left;
        if (!tables[i])
            continue;
        ++tally.given;
        DWORD code = target.code;
        if (held[i])
            nudge(target.dc, ramp_of(i));
        const Outcome outcome =
            target.dc ? set_ramp(target.dc, target.device, ramp_of(i), listed[i].ramp != nullptr, code)
                      : Outcome::refused;
        outcomes[i] = outcome == Outcome::took ? LoadOutcome::took : LoadOutcome::failed;
        tally.took += outcome == Outcome::took;
        // The first display that did not take it: the error it refused
        // with, or that it took the call and holds another ramp.
        if ((outcome == Outcome::refused || outcome == Outcome::not_kept) && tally.failed++ == 0) {
            failure_what[0] = '\0';
            append_text(failure_what, sizeof failure_what, target.own_name);
            first_failure = outcome == Outcome::not_kept ? Failure{FailureKind::not_kept, failure_what}
                                                         : refused_with(failure_what, code);
        }
    }
    if (screen_only)
        outcomes[0] = !tables[0] ? LoadOutcome::left : screen_outcome == Outcome::took ? LoadOutcome::took
                                                                                       : LoadOutcome::failed;

    LoadResult result{outcomes, {}};
    switch (judge_load(tally, screen_outcome, attached_count)) {
    case LoadVerdict::loaded:
        break;
    case LoadVerdict::display_failed:
        result.failure = first_failure;
        result.failure.others_failed = tally.failed - 1;
        break;
    case LoadVerdict::screen_not_kept:
        result.failure = screen_not_kept;
        break;
    case LoadVerdict::no_gamma_ramp:
        result.failure = no_gamma_ramp;
        break;
    case LoadVerdict::screen_refused:
        result.failure = refused_with(nullptr, screen_code);
        break;
    }
    return result;
}

void close_display(Display* display)
{
    let_go_of_list();
    if (display->dc)
        ReleaseDC(nullptr, display->dc);
}

namespace {

constexpr int max_programs = 16;
RunningProgram programs_found[max_programs];
char program_names[max_programs][64];

}  // namespace

ProgramList find_programs(const char* const* names, int count, bool)
{
    ProgramList list{programs_found, 0};
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return list;
    DWORD own_session = 0, session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &own_session);
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && list.count < max_programs;
         more = Process32NextW(snapshot, &entry)) {
        if (!ProcessIdToSessionId(entry.th32ProcessID, &session) || session != own_session)
            continue;
        char* name = program_names[list.count];
        name[0] = '\0';
        append_name(name, sizeof program_names[0], entry.szExeFile, 64);
        for (int i = 0; i < count; ++i) {
            if (!same_ignoring_case(name, names[i]))
                continue;
            programs_found[list.count++] = {name, entry.th32ProcessID, nullptr};
            break;
        }
    }
    CloseHandle(snapshot);
    return list;
}

// Windows' calls keep no clock of this program's: nothing to restart.
void restart_run_time() {}
