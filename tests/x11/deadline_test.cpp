#include "deadline.h"

#include <chrono>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A wait that no shut socket can end, as when libxcb waits on its own
// lock: the clock itself ends the run a second after the deadline, with
// the line it was given and status 1.
TEST(DeadlineDeathTest, EndsAWaitThatNothingWakes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EXIT(
        {
            start_deadline(1, "gamma-reset: could not set the gamma ramp: no answer\n");
            for (;;)
                pause();
        },
        testing::ExitedWithCode(1), "^gamma-reset: could not set the gamma ramp: no answer\n$");
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GE(took, std::chrono::milliseconds(1900));
    EXPECT_LE(took, std::chrono::milliseconds(3500));
}

// A run that ends by itself after the deadline is not ended by the clock.
TEST(DeadlineDeathTest, StoppedClockLeavesTheRunAlone)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            start_deadline(1, "last words\n");
            while (!deadline_passed())
                pause();
            stop_deadline();
            sleep(2);
            _exit(0);
        },
        testing::ExitedWithCode(0), "^$");
}

}  // namespace
