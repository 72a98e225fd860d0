/*
 * Works out the path of the Wayland compositor's socket from two environment values, then tests by
 * a bare connect whether something listens there.
 */
#include "wayland_socket.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

bool wayland_socket_path(const char* wayland_display, const char* runtime_dir, char* path, std::size_t room)
{
    const char* name = wayland_display && *wayland_display ? wayland_display : "wayland-0";
    if (*name == '/')
        return std::snprintf(path, room, "%s", name) < int(room);
    if (!runtime_dir || !*runtime_dir)
        return false;
    // snprintf returns the length the whole path needs, so a result equal to `room` already means
    // the end was cut off: with 108 bytes, 107 characters fit.
    return std::snprintf(path, room, "%s/%s", runtime_dir, name) < int(room);
}

bool wayland_compositor_answers()
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (!wayland_socket_path(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR"), address.sun_path,
                             sizeof address.sun_path))
        return false;
    // Non-blocking, so that connect returns at once instead of waiting on a busy listener.
    const int socket_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket_fd < 0)
        return false;
    // A listener whose queue is full answers EAGAIN: it is there.
    const bool answers = connect(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
                         errno == EAGAIN;
    close(socket_fd);
    return answers;
}
