// gamma-reset --keep on Windows: a hidden top-level window, never shown,
// for the broadcasts a message-only window never receives (a display
// change, a resume, the session unlocked, the session's end, WM_CLOSE),
// Ctrl+C and the console's close, and the claim on the session's screen:
// a named mapping that holds the process id of the --keep that made it.

#include "display.h"

#include <windows.h>

#include "loaded_calls.h"

namespace {

// Not in every SDK's headers.
constexpr UINT session_change = 0x02B1;  // WM_WTSSESSION_CHANGE
constexpr WPARAM session_unlock = 0x8;   // WTS_SESSION_UNLOCK
constexpr WPARAM resume_automatic = 0x12, resume_suspend = 0x7;

constexpr WCHAR claim_name[] = L"Local\\gamma-reset-keep";

// What the window was told since the last wait; `none` (time) where nothing.
KeepEvent told = KeepEvent::time;
HWND window;
volatile LONG stop_asked = 0;

// What --keep holds, in the claim's mapping, for a second one and a check.
struct Claim {
    DWORD process_id;
    DWORD calibration;
};

void tell(KeepEvent event)
{
    // An end wins over everything; a change over the time.
    if (told != KeepEvent::stop)
        told = event;
}

LRESULT CALLBACK on_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DISPLAYCHANGE: tell(KeepEvent::monitors); return 0;
    case WM_POWERBROADCAST:
        if (wparam == resume_automatic || wparam == resume_suspend)
            tell(KeepEvent::resume);
        return TRUE;
    case session_change:
        if (wparam == session_unlock)
            tell(KeepEvent::resume);
        return 0;
    case WM_ENDSESSION:
        if (wparam)
            tell(KeepEvent::stop);
        return 0;
    case WM_CLOSE: tell(KeepEvent::stop); return 0;
    default: return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

// Ctrl+C, Ctrl+Break and the console's close: on a thread of their own,
// so the window is told through its queue.
BOOL WINAPI on_console(DWORD)
{
    InterlockedExchange(&stop_asked, 1);
    PostMessageW(window, WM_CLOSE, 0, 0);
    // The console's close ends the process soon after: the ramps stay.
    return TRUE;
}

}  // namespace

unsigned long claim_keep(bool calibration)
{
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Claim), claim_name);
    if (!mapping)
        return 0;
    const bool held = GetLastError() == ERROR_ALREADY_EXISTS;
    auto* claim = static_cast<Claim*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Claim)));
    if (!claim)
        return held ? 1 : 0;
    if (held)
        return claim->process_id ? claim->process_id : 1;
    // Kept open for as long as this process runs.
    claim->process_id = GetCurrentProcessId();
    claim->calibration = calibration;
    return 0;
}

bool full_screen_program_runs()
{
    // QUERY_USER_NOTIFICATION_STATE's QUNS_RUNNING_D3D_FULL_SCREEN.
    constexpr int running_d3d_full_screen = 3;
    using Query = HRESULT(WINAPI*)(int*);
    const Query query = loaded_call<Query>(LoadLibraryW(L"shell32.dll"), "SHQueryUserNotificationState");
    int state = 0;
    return query && query(&state) == S_OK && state == running_d3d_full_screen;
}

RunningKeep find_running_keep()
{
    RunningKeep keep;
    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, claim_name);
    const auto* claim =
        mapping ? static_cast<const Claim*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(Claim))) : nullptr;
    if (claim) {
        keep.process_id = claim->process_id;
        keep.calibration = claim->calibration != 0;
        UnmapViewOfFile(claim);
    }
    if (mapping)
        CloseHandle(mapping);
    return keep;
}

const char* start_keeping(Display*)
{
    WNDCLASSW kind{};
    kind.lpfnWndProc = on_message;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.lpszClassName = L"gamma-reset-keep";
    if (!RegisterClassW(&kind))
        return "its window could not be made";
    // Top-level, so that broadcasts reach it; never shown.
    window = CreateWindowExW(0, kind.lpszClassName, L"gamma-reset --keep", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                             nullptr, kind.hInstance, nullptr);
    if (!window)
        return "its window could not be made";
    using Register = BOOL(WINAPI*)(HWND, DWORD);
    if (const auto register_for = loaded_call<Register>(LoadLibraryW(L"wtsapi32.dll"), "WTSRegisterSessionNotification"))
        register_for(window, 0);  // NOTIFY_FOR_THIS_SESSION
    SetConsoleCtrlHandler(on_console, TRUE);
    // A console of its own (a shortcut, a task at logon) would stay open
    // for as long as it runs: it is let go. One it shares (cmd) stays.
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) == 1)
        FreeConsole();
    return nullptr;
}

KeepEvent wait_for_keep_event(Display*, int milliseconds)
{
    const ULONGLONG end = GetTickCount64() + ULONGLONG(milliseconds);
    told = stop_asked ? KeepEvent::stop : KeepEvent::time;
    while (told == KeepEvent::time) {
        const ULONGLONG now = GetTickCount64();
        if (now >= end)
            break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(end - now), QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    return stop_asked ? KeepEvent::stop : told;
}

unsigned long long monotonic_milliseconds()
{
    return GetTickCount64();
}
