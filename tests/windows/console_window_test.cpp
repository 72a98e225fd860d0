#include "console_window.h"

#include <gtest/gtest.h>

namespace {

// Only a window made for the program alone, read by a person at its
// keyboard, waits: never one shared with cmd or PowerShell, nor a run whose
// input is a file, a pipe or nothing (scripts, launchers, schedulers).
TEST(ConsoleWindow, WaitsOnlyWhenAloneOnItsConsoleWithConsoleInput)
{
    const struct {
        DWORD processes;
        InputKind input;
        bool waits;
    } cases[] = {
        {1, InputKind::console, true},   // double-clicked in Explorer, or a shortcut
        {2, InputKind::console, false},  // started from cmd or PowerShell
        {3, InputKind::console, false},  // from a batch file in cmd
        {1, InputKind::file, false},     // input from a file
        {1, InputKind::pipe, false},     // input from a pipe
        {1, InputKind::none, false},     // no input at all
        {0, InputKind::none, false},     // no console at all
        {0, InputKind::console, false},  // the count could not be had
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_closes_with_program(c.processes, c.input), c.waits)
            << c.processes << " processes, input kind " << static_cast<int>(c.input);
}

}  // namespace
