#include "desktop_colours.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Sends one of hyprsunset's queries and reads its answer, a number, in
// `answer`; false where it gave none by `end`.
bool ask(int socket_fd, const char* query, char* answer, std::size_t room, unsigned long long end)
{
    if (send(socket_fd, query, std::strlen(query), MSG_NOSIGNAL) < 0)
        return false;
    pollfd ready = {socket_fd, POLLIN, 0};
    if (poll(&ready, 1, int((microseconds_until(end) + 999) / 1000)) <= 0)
        return false;
    const ssize_t got = recv(socket_fd, answer, room - 1, 0);
    if (got <= 0)
        return false;
    answer[got] = '\0';
    return true;
}

// The answer's whole number, with a fraction dropped ("100.000000"); -1
// where it starts with no digit.
int number_in(const char* answer)
{
    if (*answer < '0' || *answer > '9')
        return -1;
    return int(std::strtol(answer, nullptr, 10));
}

}  // namespace

void read_hyprsunset(DesktopColours& colours, unsigned long long end)
{
    static char path[sizeof(sockaddr_un::sun_path)];
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* instance = std::getenv("HYPRLAND_INSTANCE_SIGNATURE");
    if (!runtime || !*runtime || !instance || !*instance ||
        std::snprintf(path, sizeof path, "%s/hypr/%s/.hyprsunset.sock", runtime, instance) >= int(sizeof path) ||
        access(path, F_OK) != 0)
        return;
    colours.hyprsunset = path;
    const int socket_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_fd < 0)
        return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path, sizeof path);
    char answer[64];
    // A socket left behind by a hyprsunset that is gone refuses at once.
    if (connect(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        // One that does not answer the first is not asked the second.
        if (ask(socket_fd, "temperature", answer, sizeof answer, end)) {
            const int kelvin = number_in(answer);
            colours.hyprsunset_kelvin = kelvin > 0 ? kelvin : 0;
            if (ask(socket_fd, "gamma", answer, sizeof answer, end))
                colours.hyprsunset_gamma = number_in(answer);
        }
    }
    close(socket_fd);
}
