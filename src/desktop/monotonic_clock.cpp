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
    return now < end ? end - now : 0;
}

unsigned long long run_end()
{
    static const unsigned long long end = microseconds_now() + run_seconds * 1000000ULL;
    return end;
}
