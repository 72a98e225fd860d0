#include "console.h"

#include <cstdio>

#include "console_window.h"

namespace {

constexpr DWORD longest_wait_ms = 30000;

InputKind standard_input_kind(HANDLE input)
{
    DWORD mode;
    if (!input || input == INVALID_HANDLE_VALUE)
        return InputKind::none;
    if (GetConsoleMode(input, &mode))
        return InputKind::console;
    return GetFileType(input) == FILE_TYPE_PIPE ? InputKind::pipe : InputKind::file;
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

bool window_closes_with_program(DWORD console_processes, InputKind input)
{
    return console_processes == 1 && input == InputKind::console;
}

// Windows has no SIGPIPE: a write to a closed pipe only fails.
void keep_lost_readers_harmless() {}

void keep_failure_readable()
{
    DWORD processes[2];
    const DWORD count = GetConsoleProcessList(processes, 2);
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (!window_closes_with_program(count, standard_input_kind(input)))
        return;
    std::fputs("gamma-reset: press a key to close this window (it closes by itself in 30 "
               "seconds)\n", stderr);
    std::fflush(stderr);
    wait_for_key(input);
}
