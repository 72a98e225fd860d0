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

Screen* open_screen()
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

void close_screen(Screen* screen)
{
    ReleaseDC(nullptr, screen->dc);
}

const char* display_failure_reason()
{
    return failure_text;
}
