// gamma-reset --keep on X11: RandR's notifications of the display's
// monitors, a resume from logind's PrepareForSleep on the system bus, and
// the signals that pause and end it, waited for at once; and the claim on
// the display, an abstract socket named for it, whose holder a second
// --keep or a check can ask for its process id.

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/randr.h>

#include "desktop_colours.h"
#include "display.h"
#include "display_state.h"
#include "monotonic_clock.h"

namespace {

// Written by the signal handlers, read by the wait.
int signal_pipe[2] = {-1, -1};
int claim_fd = -1;

void on_signal(int number)
{
    const int saved = errno;
    const char byte = char(number);
    const ssize_t ignored = write(signal_pipe[1], &byte, 1);
    (void)ignored;
    errno = saved;
}

// The claim's name: the X server's, as DISPLAY names it without its
// screen, in the abstract namespace (nothing on disk to leave behind).
socklen_t claim_address(sockaddr_un& address)
{
    char server[96];
    const char* display = std::getenv("DISPLAY");
    std::snprintf(server, sizeof server, "%s", display ? display : "");
    char* colon = std::strrchr(server, ':');
    if (char* dot = colon ? std::strchr(colon, '.') : nullptr)
        *dot = '\0';
    address = {};
    address.sun_family = AF_UNIX;
    const int length = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "gamma-reset-keep %s", server);
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(length));
}

// The process that holds the claim: 0 where none does.
unsigned long holder()
{
    sockaddr_un address;
    const socklen_t length = claim_address(address);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return 0;
    unsigned long pid = 0;
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
        getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0)
        pid = static_cast<unsigned long>(credentials.pid);
    close(fd);
    return pid;
}

bool is_randr_event(const xcb_generic_event_t* event, std::uint8_t first_event)
{
    const std::uint8_t type = event->response_type & 0x7f;
    return type == first_event + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == first_event + XCB_RANDR_NOTIFY;
}

// Takes the events that came; whether one was RandR's.
bool take_events(xcb_connection_t* connection, std::uint8_t first_event, bool queued_only)
{
    bool changed = false;
    while (xcb_generic_event_t* event =
               queued_only ? xcb_poll_for_queued_event(connection) : xcb_poll_for_event(connection)) {
        changed = changed || is_randr_event(event, first_event);
        std::free(event);
    }
    return changed;
}

}  // namespace

unsigned long claim_keep(bool)
{
    sockaddr_un address;
    const socklen_t length = claim_address(address);
    claim_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (claim_fd >= 0 && bind(claim_fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
        listen(claim_fd, 8) == 0)
        return 0;
    if (claim_fd >= 0)
        close(claim_fd);
    claim_fd = -1;
    const unsigned long pid = holder();
    return pid ? pid : 1;
}

RunningKeep find_running_keep()
{
    RunningKeep keep;
    keep.process_id = holder();
    char path[64], line[1024];
    std::snprintf(path, sizeof path, "/proc/%lu/cmdline", keep.process_id);
    const int fd = keep.process_id ? open(path, O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0)
        return keep;
    const ssize_t got = read(fd, line, sizeof line - 1);
    close(fd);
    for (ssize_t at = 0; at < got; at += ssize_t(std::strlen(line + at)) + 1) {
        line[got] = '\0';
        keep.calibration = keep.calibration || !std::strcmp(line + at, "--calibration");
    }
    return keep;
}

const char* start_keeping(Display* display)
{
    if (pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return "no pipe for the signals";
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGINT, SIGHUP, SIGUSR1})
        sigaction(number, &action, nullptr);
    xcb_connection_t* connection = display->x.connection;
    const std::uint16_t mask = XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                               XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE;
    for (int i = 0; i < display->x.screen_count; ++i)
        xcb_randr_select_input(connection, display->x.roots[i], mask);
    xcb_flush(connection);
    watch_for_resume();
    return nullptr;
}

KeepEvent wait_for_keep_event(Display* display, int milliseconds)
{
    xcb_connection_t* connection = display->x.connection;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
    const std::uint8_t first_event = randr ? randr->first_event : 0;
    const unsigned long long end = microseconds_now() + static_cast<unsigned long long>(milliseconds) * 1000;
    // What came behind a reply is queued already: poll() would not see it.
    bool changed = take_events(connection, first_event, true);
    while (!changed) {
        pollfd ready[] = {{xcb_get_file_descriptor(connection), POLLIN, 0},
                          {signal_pipe[0], POLLIN, 0},
                          {resume_watch_fd(), POLLIN, 0},
                          {claim_fd, POLLIN, 0}};
        const int got = poll(ready, 4, int((microseconds_until(end) + 999) / 1000));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return KeepEvent::time;
        char number = 0;
        if ((ready[1].revents & POLLIN) && read(signal_pipe[0], &number, 1) == 1)
            return number == SIGUSR1 ? KeepEvent::pause : KeepEvent::stop;
        // Someone asked who holds the display: the connection answered it.
        if (ready[3].revents & POLLIN)
            if (const int asked = accept4(claim_fd, nullptr, nullptr, SOCK_CLOEXEC); asked >= 0)
                close(asked);
        if ((ready[2].revents & POLLIN) && take_resume())
            return KeepEvent::resume;
        if (ready[0].revents)
            changed = take_events(connection, first_event, false);
        if (xcb_connection_has_error(connection))
            return KeepEvent::gone;
    }
    // A change comes as several notifications, and a program that switches
    // a monitor on may load its ramp right after: once they have all come.
    for (pollfd ready{xcb_get_file_descriptor(connection), POLLIN, 0}; poll(&ready, 1, 50) > 0;) {
        take_events(connection, first_event, false);
        if (xcb_connection_has_error(connection))
            return KeepEvent::gone;
    }
    return KeepEvent::monitors;
}

unsigned long long monotonic_milliseconds()
{
    return microseconds_now() / 1000;
}

// X11 has no such state to ask: a game's ramp is a program's, as any.
bool full_screen_program_runs()
{
    return false;
}
