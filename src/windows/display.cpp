// The display layer on Windows: the ramp goes to the screen's device context
// (GetDC with a null window), then to a context of each display attached to
// the desktop. Since Windows 10 1903 an extended desktop refuses the
// screen's context, and older drivers passed it on to only some monitors;
// a display's own context reaches that display.

#include "display.h"

#include <windows.h>

#include "error_text.h"
#include "letter_case.h"
#include "shown_text.h"
#include "text_append.h"

struct Screen {
    HDC dc;
};

namespace {

// Some drivers refuse the first set and take the same ramp on the next;
// gamma tools settled on ten tries, with no wait between them.
constexpr int set_attempts = 10;

Screen the_screen;
char failure_text[1024];

// The first display that refused, by name, and why.
struct Refusal {
    WCHAR display[32];
    DWORD code;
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

// Appends a name of the system's as UTF-8, control characters left out.
void append_name(char* out, std::size_t room, const WCHAR* name, int length)
{
    WCHAR shown[128];
    int kept = 0;
    for (int i = 0; i < length && name[i] && kept < 127; ++i)
        if (name[i] >= 0x20 && name[i] != 0x7f)
            shown[kept++] = name[i];
    shown[kept] = 0;
    char text[384];
    if (WideCharToMultiByte(CP_UTF8, 0, shown, -1, text, sizeof text, nullptr, nullptr) > 0)
        append_text(out, room, text);
}

void describe_refusal(const Refusal& first, int others)
{
    failure_text[0] = '\0';
    append_name(failure_text, sizeof failure_text, first.display, 32);
    add_to_failure(": ");
    add_to_failure(windows_error_text(first.code));
    if (others > 0) {
        char more[48];
        wsprintfA(more, " (and %d more display%s)", others, others == 1 ? "" : "s");
        add_to_failure(more);
    }
}

// Whether a context that refused has no gamma ramp at all. The capability
// only explains a refusal, never skips a call: some systems (Wine among
// them) report it on no context although sets work.
bool lacks_gamma_ramp(HDC dc)
{
    return dc && !(GetDeviceCaps(dc, COLORMGMTCAPS) & CM_GAMMA_RAMP);
}

// What a context did with the ramp.
enum class Outcome { took, refused, no_ramp };

// Loads the ramp through `dc`, trying again when refused. On refusal
// `code` is the last try's own error (0 when it set none).
Outcome set_ramp(HDC dc, const GammaRamp& ramp, DWORD& code)
{
    for (int attempt = 0; attempt < set_attempts; ++attempt) {
        SetLastError(0);
        if (SetDeviceGammaRamp(dc, const_cast<GammaRamp*>(&ramp)))
            return Outcome::took;
        code = GetLastError();
    }
    return lacks_gamma_ramp(dc) ? Outcome::no_ramp : Outcome::refused;
}

// The displays chosen by name, and whether the last failure was one that
// is not there.
const char* const* chosen_names = nullptr;
int chosen_count = 0;
bool unknown_name = false;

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

// Whether `chosen` names the display: "\\.\DISPLAY2" or "DISPLAY2", in any
// letter case.
bool names_display(const char* chosen, const WCHAR* device)
{
    char name[40] = "";
    append_name(name, sizeof name, device, 32);
    const char* short_name = name[0] == '\\' && name[1] == '\\' && name[3] == '\\' ? name + 4 : name;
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

// Calls `visit` with each chosen display attached to the desktop and a
// context of its own, created for it and deleted again (ReleaseDC would
// leave a created context alive); the context is null when it could not
// be made, with its error in `code`. Gives how many displays are
// attached, chosen or not.
template <typename Visit>
int for_each_attached_display(Visit visit)
{
    return for_each_display_name([&](const WCHAR* device) {
        if (!is_chosen(device))
            return true;
        SetLastError(0);
        HDC dc = CreateDCW(L"DISPLAY", device, nullptr, nullptr);
        const DWORD code = dc ? 0 : GetLastError();
        const bool more = visit(device, dc, code);
        if (dc)
            DeleteDC(dc);
        return more;
    });
}

}  // namespace

Screen* open_screen(const char*, int)
{
    the_screen.dc = GetDC(nullptr);
    return the_screen.dc ? &the_screen : nullptr;
}

bool load_ramp_on_every_monitor(Screen* screen, const GammaRamp& ramp)
{
    if (!chosen_names_are_displays())
        return false;
    // Chosen displays get the ramp through their own contexts; the
    // screen's context is a display's only where one display is attached.
    const bool use_screen = chosen_count == 0 || for_each_display_name([](const WCHAR*) { return true; }) <= 1;
    DWORD screen_code = 0;
    const Outcome screen_outcome =
        use_screen ? set_ramp(screen ? screen->dc : nullptr, ramp, screen_code) : Outcome::refused;

    int took = 0, refused = 0;
    Refusal first{};
    const int displays = for_each_attached_display([&](const WCHAR* name, HDC dc, DWORD code) {
        const Outcome outcome = dc ? set_ramp(dc, ramp, code) : Outcome::refused;
        took += outcome == Outcome::took;
        if (outcome == Outcome::refused && refused++ == 0) {
            lstrcpynW(first.display, name, 32);
            first.code = code;
        }
        return true;
    });

    // A display without a ramp is left out: nothing on it can be tinted.
    if (took > 0 && refused == 0)
        return true;
    // With one display (or none listed) the screen's context is that
    // display's.
    if (displays <= 1 && screen_outcome == Outcome::took)
        return true;
    if (refused > 0)
        describe_refusal(first, refused - 1);
    else if (displays > 0 || screen_outcome == Outcome::no_ramp)
        set_failure("no display has a gamma ramp");
    else
        set_failure(windows_error_text(screen_code));
    return false;
}

namespace {

// A display's ramp as read, for a check: all are read before any is
// reported.
struct ReadDisplay {
    char name[400];
    char device[100];  // the display's own name, \\.\DISPLAY1
    bool has_ramp;
    char error[300];   // why its ramp could not be read, or empty
    GammaRamp ramp;
};
constexpr int max_read_displays = 64;
ReadDisplay read_displays[max_read_displays];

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
    int count = 0, unreadable = 0;
    for_each_attached_display([&](const WCHAR* name, HDC dc, DWORD code) {
        ReadDisplay& display = read_displays[count++];
        name_display(name, display.name, sizeof display.name);
        display.device[0] = display.error[0] = '\0';
        append_name(display.device, sizeof display.device, name, 32);
        if (!dc || !read_ramp(dc, display, code)) {
            display.has_ramp = false;
            append_text(display.error, sizeof display.error, windows_error_text(code));
            ++unreadable;
        }
        return count < max_read_displays;
    });
    // With no display listed, the screen's context is the one there is.
    if (count == 0) {
        ReadDisplay& display = read_displays[count++];
        lstrcpyA(display.name, "the screen");
        lstrcpyA(display.device, "the screen");
        display.error[0] = '\0';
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
                display.error[0] ? display.error : nullptr},
               context);
    }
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
