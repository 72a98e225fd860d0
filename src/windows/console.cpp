#include "console.h"

#include <cstdio>

#include "console_window.h"

namespace {

constexpr DWORD longest_wait_ms = 30000;

bool is_console(HANDLE handle)
{
    DWORD mode;
    return handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

void wait_for_key(HANDLE input)
{
    FlushConsoleInputBuffer(input);
    const DWORD started = GetTickCount();
    for (;;) {
        const DWORD waited = GetTickCount() - started;
        if (waited >= longest_wait_ms ||
            WaitForSingleObject(input, longest_wait_ms - waited) != WAIT_OBJECT_0)
            return;
        INPUT_RECORD record;
        DWORD read = 0;
        if (!ReadConsoleInputW(input, &record, 1, &read))
            return;
        if (read && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            return;
    }
}

}  // namespace

bool window_closes_with_program(DWORD console_processes, bool error_is_console, bool has_window)
{
    return console_processes == 1 && error_is_console && has_window;
}

// Windows has no SIGPIPE: a write to a closed pipe only fails.
void keep_lost_readers_harmless() {}

void keep_failure_readable()
{
    DWORD processes[2];
    const DWORD count = GetConsoleProcessList(processes, 2);
    // A Unix terminal under Wine has a console window too, one never shown.
    const HWND window = GetConsoleWindow();
    if (!window_closes_with_program(count, is_console(GetStdHandle(STD_ERROR_HANDLE)),
                                    window && IsWindowVisible(window)))
        return;
    // The key comes from the console itself, wherever standard input is.
    const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                     nullptr);
    if (input == INVALID_HANDLE_VALUE)
        return;
    std::fputs("gamma-reset: press a key to close this window (or wait 30 seconds)\n", stderr);
    std::fflush(stderr);
    wait_for_key(input);
    CloseHandle(input);
}
