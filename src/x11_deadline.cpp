#include "x11_deadline.h"

#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t watched_fd = -1;
volatile std::sig_atomic_t passed = 0;

void on_alarm(int)
{
    passed = 1;
    // Not a socket (the X authority file, say): this only fails.
    if (watched_fd >= 0)
        shutdown(watched_fd, SHUT_RDWR);
}

void set_timer(unsigned seconds, long repeat_microseconds)
{
    itimerval timer{};
    timer.it_value.tv_sec = seconds;
    // Repeated after the deadline: a blocking connect() to another address
    // of the same name is interrupted too.
    timer.it_interval.tv_usec = repeat_microseconds;
    setitimer(ITIMER_REAL, &timer, nullptr);
}

}  // namespace

void start_deadline(unsigned seconds)
{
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
    set_timer(seconds, 100000);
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
}
