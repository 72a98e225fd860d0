#include "console_window.h"

#include <gtest/gtest.h>

namespace {

// Only a window made for the program alone, that closes with it and shows
// standard error: never a console shared with cmd or PowerShell, nor a run
// whose standard error goes to a file or pipe, nor a terminal without a
// window of its own (a Unix terminal under Wine).
TEST(ConsoleWindow, WaitsOnlyInAWindowOfItsOwnThatShowsStandardError)
{
    const struct {
        DWORD processes;
        bool error_is_console, has_window, waits;
    } cases[] = {
        {1, true, true, true},     // double-clicked in Explorer, or a shortcut
        {2, true, true, false},    // started from cmd or PowerShell
        {3, true, true, false},    // from a batch file in cmd
        {1, false, true, false},   // standard error to a file or pipe
        {1, true, false, false},   // a Unix terminal under Wine: no window
        {0, false, false, false},  // no console at all
        {0, true, true, false},    // the count could not be had
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_closes_with_program(c.processes, c.error_is_console, c.has_window), c.waits)
            << c.processes << " processes, standard error a console " << c.error_is_console
            << ", a window " << c.has_window;
}

}  // namespace
