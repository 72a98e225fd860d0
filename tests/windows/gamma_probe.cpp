// Test helper for Windows: sets and reads the screen's gamma ramp through
// the system's own calls, independently of the program under test.
//
//   gamma-probe skew    load a gamma 2.2 curve and make sure it took
//   gamma-probe check   exit 0 only if the ramp reads back as the identity
//   gamma-probe show    a few entries per channel
//   gamma-probe dump    every entry, red then green then blue, on one line
//   gamma-probe displays  each display device, and whether it is attached
//   gamma-probe set-cost  the microseconds one SetDeviceGammaRamp of the
//                       ramp held takes, the median of 1000 (for the
//                       benchmark)
//   gamma-probe linger  stay running for 60 seconds, changing nothing: a
//                       program for the check to find (copied to flux.exe)
//   gamma-probe mode-change  another mode through ChangeDisplaySettingsExW,
//                       then the one before, as a game or the settings do
//   gamma-probe close-keep   WM_CLOSE to gamma-reset --keep's window

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

WORD ramp[3][256];

bool read_ramp(HDC dc)
{
    return GetDeviceGammaRamp(dc, ramp) != FALSE;
}

long first_non_identity()
{
    for (int j = 0; j < 256; ++j)
        for (int c = 0; c < 3; ++c)
            if (ramp[c][j] != j * 257)
                return j;
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* command = argc == 2 ? argv[1] : "";
    HDC dc = GetDC(nullptr);
    if (!dc) {
        std::fprintf(stderr, "gamma-probe: no screen device context\n");
        return 2;
    }
    int status = 0;
    if (!std::strcmp(command, "displays")) {
        DISPLAY_DEVICEA device;
        device.cb = sizeof device;
        for (DWORD i = 0; EnumDisplayDevicesA(nullptr, i, &device, 0); ++i, device.cb = sizeof device)
            std::printf("%s %s\n", device.DeviceName,
                        device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP ? "attached" : "detached");
    } else if (!std::strcmp(command, "skew")) {
        for (int j = 0; j < 256; ++j)
            for (int c = 0; c < 3; ++c)
                ramp[c][j] = static_cast<WORD>(std::pow(j / 255.0, 2.2) * 65535.0);
        if (!SetDeviceGammaRamp(dc, ramp) || !read_ramp(dc) || first_non_identity() < 0) {
            std::fprintf(stderr, "gamma-probe: the skewed ramp did not take\n");
            status = 2;
        }
    } else if (!std::strcmp(command, "check") || !std::strcmp(command, "show")) {
        if (!read_ramp(dc)) {
            std::fprintf(stderr, "gamma-probe: cannot read the gamma ramp\n");
            status = 2;
        } else {
            const long mismatch = first_non_identity();
            if (mismatch < 0)
                std::printf("exact identity\n");
            else
                std::printf("not the identity (entry %ld is %u %u %u)\n", mismatch,
                            ramp[0][mismatch], ramp[1][mismatch], ramp[2][mismatch]);
            if (!std::strcmp(command, "show"))
                for (int c = 0; c < 3; ++c)
                    std::printf("  %-5s %5u %5u %5u %5u %5u\n", c == 0 ? "red" : c == 1 ? "green" : "blue",
                                ramp[c][0], ramp[c][64], ramp[c][128], ramp[c][192], ramp[c][255]);
            status = mismatch < 0 ? 0 : 1;
        }
    } else if (!std::strcmp(command, "dump") && read_ramp(dc)) {
        for (int c = 0; c < 3; ++c)
            for (int j = 0; j < 256; ++j)
                std::printf("%s%u", c + j ? " " : "", ramp[c][j]);
        std::printf("\n");
    } else if (!std::strcmp(command, "linger")) {
        Sleep(60000);
    } else if (!std::strcmp(command, "mode-change")) {
        DEVMODEW now{}, other{};
        now.dmSize = other.dmSize = sizeof now;
        bool found = EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &now);
        bool differs = false;
        for (DWORD i = 0; found && !differs && EnumDisplaySettingsW(nullptr, i, &other); ++i)
            differs = other.dmPelsWidth != now.dmPelsWidth;
        if (!differs || ChangeDisplaySettingsExW(nullptr, &other, nullptr, 0, nullptr) != DISP_CHANGE_SUCCESSFUL ||
            ChangeDisplaySettingsExW(nullptr, &now, nullptr, 0, nullptr) != DISP_CHANGE_SUCCESSFUL) {
            std::fprintf(stderr, "gamma-probe: no other mode could be set\n");
            status = 2;
        }
    } else if (!std::strcmp(command, "close-keep")) {
        const HWND keep = FindWindowW(L"gamma-reset-keep", nullptr);
        status = keep && PostMessageW(keep, WM_CLOSE, 0, 0) ? 0 : 2;
    } else if (!std::strcmp(command, "set-cost") && read_ramp(dc)) {
        constexpr int calls = 1000;
        static double took[calls];
        LARGE_INTEGER frequency, before, after;
        QueryPerformanceFrequency(&frequency);
        for (double& time : took) {
            QueryPerformanceCounter(&before);
            SetDeviceGammaRamp(dc, ramp);
            QueryPerformanceCounter(&after);
            time = 1e6 * double(after.QuadPart - before.QuadPart) / double(frequency.QuadPart);
        }
        std::nth_element(took, took + calls / 2, took + calls);
        std::printf("%.1f\n", took[calls / 2]);
    } else {
        std::fprintf(stderr, "gamma-probe: usage: gamma-probe skew|check|show|dump|displays|set-cost|linger|mode-change|close-keep\n");
        status = 2;
    }
    ReleaseDC(nullptr, dc);
    return status;
}
