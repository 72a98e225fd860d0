#include "deadline.h"

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// How often the clock ticks after the deadline, and how many ticks the run
// gets to end by itself.
constexpr long tick_microseconds = 100000;
constexpr int ticks_of_grace = 10;

volatile std::sig_atomic_t watched_fd = -1;
volatile std::sig_atomic_t passed = 0;
volatile std::sig_atomic_t ticks_after = 0;
char last_line[512];
std::size_t last_line_length = 0;
volatile std::sig_atomic_t last_line_fd = 2;
volatile std::sig_atomic_t last_status = 1;
unsigned deadline_milliseconds = 0;
bool armed = false;

// Only async-signal-safe calls here.
void on_alarm(int)
{
    if (passed)
        ticks_after = ticks_after + 1;
    if (ticks_after >= ticks_of_grace) {
        const ssize_t ignored = write(last_line_fd, last_line, last_line_length);
        (void)ignored;
        _exit(last_status);
    }
    passed = 1;
    // Not a socket (the X authority file, say): this only fails.
    if (watched_fd >= 0)
        shutdown(watched_fd, SHUT_RDWR);
}

void set_timer(unsigned milliseconds, long repeat_microseconds)
{
    itimerval timer{};
    timer.it_value.tv_sec = milliseconds / 1000;
    timer.it_value.tv_usec = long(milliseconds % 1000) * 1000;
    // Repeated after the deadline: a blocking connect() to another address
    // of the same name is interrupted too, and the grace is counted.
    timer.it_interval.tv_usec = repeat_microseconds;
    setitimer(ITIMER_REAL, &timer, nullptr);
}

}  // namespace

void start_deadline(unsigned milliseconds, const char* last_words, int status)
{
    // The run's time starts with its first wait.
    run_end();
    last_status = status;
    last_line_fd = 2;
    last_line_length = strnlen(last_words, sizeof last_line - 1);
    std::memcpy(last_line, last_words, last_line_length);

    // The lowest free descriptor is the one socket() will give next.
    const int lowest_free = fcntl(0, F_DUPFD, 0);
    if (lowest_free >= 0)
        close(lowest_free);
    watched_fd = lowest_free;

    struct sigaction action {};
    action.sa_handler = on_alarm;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking connect() returns at the deadline.
    sigaction(SIGALRM, &action, nullptr);
    deadline_milliseconds = milliseconds;
    armed = true;
    set_timer(milliseconds, tick_microseconds);
}

void rearm_deadline(int fd)
{
    if (armed)
        return;
    passed = 0;
    ticks_after = 0;
    watched_fd = fd;
    armed = true;
    set_timer(deadline_milliseconds, tick_microseconds);
}

void send_last_words_to(int fd)
{
    last_line_fd = fd;
}

void watch_connection(int fd)
{
    watched_fd = fd;
}

bool deadline_passed()
{
    return passed != 0;
}

void stop_deadline()
{
    set_timer(0, 0);
    watched_fd = -1;
    armed = false;
}
