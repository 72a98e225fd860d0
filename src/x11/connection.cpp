#include "connection.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>

#include "deadline.h"
#include "failure.h"
#include "setup.h"
#include "shown_text.h"
#include "wayland_socket.h"

namespace {

// The X connection must never become standard input, output or error: with
// one of those closed, the socket would take its number and program output
// would be written into the X protocol stream.
void occupy_closed_standard_descriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int null_fd = open("/dev/null", O_RDWR);
            if (null_fd > 2)
                close(null_fd);
        }
    }
}

// Where no X display can be opened, whether a Wayland compositor answers
// on this session's socket: then gamma is its, whatever DISPLAY says. A
// variable left behind by a session that is gone is no Wayland session.
void set_no_display_failure(const char* name)
{
    if (wayland_compositor_answers())
        set_compositor_failure("this is a Wayland session without an X display (its compositor answers, "
                               "DISPLAY is %s); there the compositor owns gamma: use its night-light or colour "
                               "settings",
                               name ? "empty" : "not set");
    else
        set_failure("cannot open an X display: DISPLAY is %s", name ? "empty" : "not set");
}

bool mentions_authority(const char* reason)
{
    for (const char* word : {"uthori", "ookie", "OOKIE"})
        if (std::strstr(reason, word))
            return true;
    return false;
}

void set_connect_failure(int error, const char* refusal)
{
    if (deadline_passed())
        set_connection_failure();
    else if (error != XCB_CONN_CLOSED_INVALID_SCREEN && !*refusal && wayland_compositor_answers())
        set_compositor_failure("this is a Wayland session whose X display \"%s\" cannot be opened; there the "
                               "compositor owns gamma: use its night-light or colour settings",
                               shown_display());
    else if (error == XCB_CONN_CLOSED_INVALID_SCREEN)
        set_failure("the X display \"%s\" has no such screen", shown_display());
    else if (*refusal)
        set_failure("the X display \"%s\" refused the connection: %s%s", shown_display(), refusal,
                    mentions_authority(refusal) ? " (is XAUTHORITY the session's?)" : "");
    else
        set_failure("cannot open the X display \"%s\"", shown_display());
}

// Connects to DISPLAY within the deadline. libxcb writes a server's reason
// for refusing the connection straight to standard error; while it
// connects, standard error is a pipe, so that the reason ends up in the
// one failure line instead, made safe to show. Should the deadline end the
// run meanwhile, its line goes to the real standard error.
xcb_connection_t* connect_keeping_refusal(const char* failure_line_start, int failure_status,
                                          int& screen_number, char* refusal, std::size_t room)
{
    char reason[160], last_words[512];
    write_deadline_reason(reason, sizeof reason);
    std::snprintf(last_words, sizeof last_words, "%s%s\n", failure_line_start, reason);
    refusal[0] = '\0';
    int pipe_fds[2];
    const int saved_stderr = fcntl(2, F_DUPFD_CLOEXEC, 3);
    const bool capturing = saved_stderr >= 0 && pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) == 0;
    if (capturing) {
        dup2(pipe_fds[1], 2);
        close(pipe_fds[1]);
    }
    // Started once the pipe's descriptors are settled: the socket takes
    // the lowest free one.
    start_deadline(answer_seconds * 1000, last_words, failure_status);
    if (capturing)
        send_last_words_to(saved_stderr);
    xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
    if (capturing) {
        dup2(saved_stderr, 2);
        send_last_words_to(2);
        char raw[512];
        const ssize_t got = read(pipe_fds[0], raw, sizeof raw);
        close(pipe_fds[0]);
        if (got > 0)
            make_shown(raw, static_cast<std::size_t>(got), refusal, room);
    }
    if (saved_stderr >= 0)
        close(saved_stderr);
    return connection;
}

// Whether DISPLAY names a screen (":0.1"), not only a display (":0").
bool names_screen(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon && std::strchr(colon, '.');
}

// The roots to act on: every screen's, or the named screen's only. The
// set-up is the server's word and is checked as a reply would be; libxcb
// trusts its maximum request length, and below the protocol's minimum it
// would wait on itself for ever inside the first request.
bool find_roots(xcb_connection_t* connection, int named_screen, XDisplay& display)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_window_t roots[max_screens];
    const int count = list_root_windows(setup, setup_length(setup), roots, max_screens);
    if (count < 0 || setup->maximum_request_length < minimum_request_length) {
        set_failure("the X server of \"%s\" sent a malformed connection set-up", shown_display());
        return false;
    }
    if (named_screen >= count) {
        set_failure("the X display \"%s\" has no such screen", shown_display());
        return false;
    }
    if (count == 0) {
        set_failure("the X display \"%s\" has no screen", shown_display());
        return false;
    }
    display.first_screen = named_screen >= 0 ? named_screen : 0;
    display.screen_count = named_screen >= 0 ? 1 : count;
    std::memcpy(display.roots, roots + display.first_screen,
                static_cast<std::size_t>(display.screen_count) * sizeof roots[0]);
    return true;
}

}  // namespace

bool open_connection(XDisplay& display, const char* failure_line_start, int failure_status)
{
    occupy_closed_standard_descriptors();
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        set_no_display_failure(name);
        return false;
    }
    set_shown_display(name);

    int screen_number = 0;
    char refusal[256];
    xcb_connection_t* connection = connect_keeping_refusal(failure_line_start, failure_status,
                                                           screen_number, refusal, sizeof refusal);
    if (const int error = xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        set_connect_failure(error, refusal);
        // Nothing is left to wait for: the clock must not interrupt the
        // failure line being written.
        stop_deadline();
        return false;
    }
    watch_connection(xcb_get_file_descriptor(connection));
    display.connection = connection;
    if (!find_roots(connection, names_screen(name) ? screen_number : -1, display)) {
        close_connection(display);
        return false;
    }
    return true;
}

void close_connection(XDisplay& display)
{
    if (display.connection)
        xcb_disconnect(display.connection);
    display.connection = nullptr;
    stop_deadline();
}
