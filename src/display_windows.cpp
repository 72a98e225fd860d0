// The display layer on Windows: the ramp goes to the screen's device context
// (GetDC with a null window), then to a context of each display attached to
// the desktop. Since Windows 10 1903 an extended desktop refuses the
// screen's context, and older drivers passed it on to only some monitors;
// a display's own context reaches that display.

#include "display.h"

#include <windows.h>

#include "windows_error.h"

struct Screen {
    HDC dc;
};

namespace {

Screen the_screen;
char failure_text[320];

// The first display that refused, by name, and why.
struct Refusal {
    WCHAR display[32];
    DWORD code;
};

// Appends `text` to failure_text from `at`; gives the new end.
int append(int at, const char* text)
{
    while (*text && at < int(sizeof failure_text) - 1)
        failure_text[at++] = *text++;
    failure_text[at] = '\0';
    return at;
}

void describe_refusal(const Refusal& first, int others)
{
    // Display names are the system's own ASCII; anything else, and any
    // control character, is not shown as it stands.
    int at = 0;
    for (const WCHAR* c = first.display; *c && at < 31; ++c)
        failure_text[at++] = *c >= 0x20 && *c < 0x7f ? char(*c) : '?';
    at = append(at, ": ");
    at = append(at, windows_error_text(first.code));
    if (others > 0) {
        char more[48];
        wsprintfA(more, " (and %d more display%s)", others, others == 1 ? "" : "s");
        append(at, more);
    }
}

// Loads the ramp through `dc`; on refusal gives the call's own last error
// (or 0 when it set none), read before anything else can change it.
bool set_ramp(HDC dc, const GammaRamp& ramp, DWORD& code)
{
    SetLastError(0);
    if (SetDeviceGammaRamp(dc, const_cast<GammaRamp*>(&ramp)))
        return true;
    code = GetLastError();
    return false;
}

// Loads the ramp through the display's own context, created for it and
// deleted again (ReleaseDC would leave a created context alive).
bool set_ramp_on_display(const WCHAR* display, const GammaRamp& ramp, DWORD& code)
{
    SetLastError(0);
    HDC dc = CreateDCW(L"DISPLAY", display, nullptr, nullptr);
    if (!dc) {
        code = GetLastError();
        return false;
    }
    const bool loaded = set_ramp(dc, ramp, code);
    DeleteDC(dc);
    return loaded;
}

}  // namespace

Screen* open_screen(const char*)
{
    the_screen.dc = GetDC(nullptr);
    return the_screen.dc ? &the_screen : nullptr;
}

bool load_ramp_on_every_monitor(Screen* screen, const GammaRamp& ramp)
{
    DWORD screen_code = 0;
    const bool screen_took_it = set_ramp(screen ? screen->dc : nullptr, ramp, screen_code);

    int displays = 0, refused = 0;
    Refusal first{};
    DISPLAY_DEVICEW device;
    for (DWORD index = 0;; ++index) {
        device.cb = sizeof device;
        if (!EnumDisplayDevicesW(nullptr, index, &device, 0))
            break;
        // Mirroring drivers (remote desktop, screen capture) are no monitor
        // of their own.
        if (!(device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) ||
            (device.StateFlags & DISPLAY_DEVICE_MIRRORING_DRIVER))
            continue;
        ++displays;
        DWORD code = 0;
        if (!set_ramp_on_display(device.DeviceName, ramp, code) && refused++ == 0) {
            lstrcpynW(first.display, device.DeviceName, 32);
            first.code = code;
        }
    }

    if (displays > 0 && refused == 0)
        return true;
    // With one display the screen's context is that display's.
    if (displays <= 1 && screen_took_it)
        return true;
    if (refused > 0)
        describe_refusal(first, refused - 1);
    else
        append(0, windows_error_text(screen_code));
    return false;
}

namespace {

// A display's ramp as read, for a check: read all before any is reported.
struct ReadDisplay {
    char name[96];
    bool has_ramp;
    GammaRamp ramp;
};
constexpr int max_read_displays = 64;
ReadDisplay read_displays[max_read_displays];

// "\\.\DISPLAY1 (Generic PnP Monitor)": the device, and the monitor on it
// where the system names one in printable ASCII; a name it cannot show as
// it stands is left out rather than garbled.
void name_display(const WCHAR* device, char* out, int room)
{
    int at = 0;
    for (const WCHAR* c = device; *c && at < 31; ++c)
        out[at++] = *c >= 0x20 && *c < 0x7f ? char(*c) : '?';
    out[at] = '\0';
    DISPLAY_DEVICEW monitor;
    monitor.cb = sizeof monitor;
    if (!EnumDisplayDevicesW(device, 0, &monitor, 0) || !monitor.DeviceString[0])
        return;
    for (const WCHAR* c = monitor.DeviceString; *c; ++c)
        if (*c < 0x20 || *c >= 0x7f)
            return;
    if (at + 3 + lstrlenW(monitor.DeviceString) >= room)
        return;
    out[at++] = ' ';
    out[at++] = '(';
    for (const WCHAR* c = monitor.DeviceString; *c; ++c)
        out[at++] = char(*c);
    out[at++] = ')';
    out[at] = '\0';
}

// Reads a display's ramp through `dc`. A context that cannot give one and
// whose capabilities lack a gamma ramp has none; a refusal from one that
// has one is a failure, with its code.
bool read_ramp(HDC dc, ReadDisplay& display, DWORD& code)
{
    SetLastError(0);
    display.has_ramp = dc && GetDeviceGammaRamp(dc, &display.ramp);
    if (display.has_ramp)
        return true;
    code = GetLastError();
    return dc && !(GetDeviceCaps(dc, COLORMGMTCAPS) & CM_GAMMA_RAMP);
}

// Reads every attached display's ramp through its own context; gives how
// many, or -1 with the reason set.
int read_attached_displays()
{
    int count = 0;
    DISPLAY_DEVICEW device;
    for (DWORD index = 0; count < max_read_displays; ++index) {
        device.cb = sizeof device;
        if (!EnumDisplayDevicesW(nullptr, index, &device, 0))
            break;
        if (!(device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) ||
            (device.StateFlags & DISPLAY_DEVICE_MIRRORING_DRIVER))
            continue;
        ReadDisplay& display = read_displays[count++];
        name_display(device.DeviceName, display.name, sizeof display.name);
        SetLastError(0);
        HDC dc = CreateDCW(L"DISPLAY", device.DeviceName, nullptr, nullptr);
        DWORD code = GetLastError();
        const bool read = dc && read_ramp(dc, display, code);
        if (dc)
            DeleteDC(dc);
        if (!read) {
            Refusal refusal{};
            lstrcpynW(refusal.display, device.DeviceName, 32);
            refusal.code = code;
            describe_refusal(refusal, 0);
            return -1;
        }
    }
    return count;
}

}  // namespace

bool read_ramp_of_every_monitor(Screen* screen, MonitorReport report, void* context)
{
    int count = read_attached_displays();
    if (count < 0)
        return false;
    // With no display listed, the screen's context is the one there is.
    if (count == 0) {
        ReadDisplay& display = read_displays[count++];
        lstrcpyA(display.name, "the screen");
        DWORD code = 0;
        if (!read_ramp(screen ? screen->dc : nullptr, display, code)) {
            append(0, windows_error_text(code));
            return false;
        }
    }
    bool any_ramp = false;
    for (int i = 0; i < count; ++i)
        any_ramp = any_ramp || read_displays[i].has_ramp;
    if (!any_ramp) {
        append(0, "no display has a gamma ramp");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const ReadDisplay& display = read_displays[i];
        report({display.name, display.has_ramp ? 256u : 0u, display.ramp.red}, context);
    }
    return true;
}

void close_screen(Screen* screen)
{
    ReleaseDC(nullptr, screen->dc);
}

const char* display_failure_reason()
{
    return failure_text;
}
