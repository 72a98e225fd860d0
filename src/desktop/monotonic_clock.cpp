/*
 * Counts microseconds on the monotonic clock and keeps one process-wide deadline, fixed on first
 * use.
 */
#include "monotonic_clock.h"

#include <ctime>

unsigned long long microseconds_now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<unsigned long long>(now.tv_sec) * 1000000ULL +
           static_cast<unsigned long long>(now.tv_nsec) / 1000ULL;
}

unsigned long long microseconds_until(unsigned long long end)
{
    const unsigned long long now = microseconds_now();
    // Unsigned: without the test, an `end` already passed would wrap to a huge wait.
    return now < end ? end - now : 0;
}

namespace {

// 0 means not fixed yet, so run_end() sets it.
unsigned long long end_of_run = 0;

}  // namespace

unsigned long long run_end()
{
    if (end_of_run == 0)
        restart_run_end();
    return end_of_run;
}

void restart_run_end()
{
    end_of_run = microseconds_now() + run_seconds * 1000000ULL;
}
