#include "deadline.h"

#include <chrono>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A wait that no shut socket can end, as when libxcb waits on its own
// lock: the clock itself ends the run a second after the deadline (here
// 200 ms, so that the cases take a second each, not two), with
// the line and status it was given, on the real standard error also while
// descriptor 2 is captured (as while libxcb connects).
TEST(DeadlineDeathTest, EndsAWaitThatNothingWakes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        int status;
        bool while_captured;
    } cases[] = {{1, false}, {2, false}, {1, true}};
    for (const auto& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EXIT(
            {
                start_deadline(200, "gamma-reset: could not set the gamma ramp: no answer\n", c.status);
                if (c.while_captured) {
                    send_last_words_to(dup(2));
                    dup2(open("/dev/null", O_WRONLY), 2);
                }
                for (;;)
                    pause();
            },
            testing::ExitedWithCode(c.status), "^gamma-reset: could not set the gamma ramp: no answer\n$")
            << "status " << c.status << (c.while_captured ? ", standard error captured" : "");
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_GE(took, std::chrono::milliseconds(1100));
        EXPECT_LE(took, std::chrono::milliseconds(2700));
    }
}

// A run that ends by itself after the deadline is not ended by the clock.
TEST(DeadlineDeathTest, StoppedClockLeavesTheRunAlone)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            start_deadline(200, "last words\n", 1);
            while (!deadline_passed())
                pause();
            stop_deadline();
            // Past the second of grace the clock would give.
            usleep(1300000);
            _exit(0);
        },
        testing::ExitedWithCode(0), "^$");
}

}  // namespace
