#include "desktop_colours.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// How long to wait before trying again a socket whose queue is full.
constexpr int retry_milliseconds = 10;

int milliseconds_until(unsigned long long end)
{
    return int((microseconds_until(end) + 999) / 1000);
}

// Connects without ever blocking past `end`: a listener whose queue is
// full answers EAGAIN, and is tried again until then. -1 where it cannot
// be reached, with `refused` where nothing listens (a socket left behind).
int connect_by(const sockaddr_un& address, unsigned long long end, bool& refused)
{
    while (true) {
        const int socket_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (socket_fd < 0)
            return -1;
        if (connect(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return socket_fd;
        const int error = errno;
        close(socket_fd);
        refused = error == ECONNREFUSED || error == ENOENT;
        if ((error != EAGAIN && error != EINPROGRESS) || microseconds_until(end) == 0)
            return -1;
        poll(nullptr, 0, std::min(retry_milliseconds, milliseconds_until(end)));
    }
}

// Asks one of hyprsunset's queries on a connection of its own, as hyprctl
// does, and reads the answer to its end, however it comes in pieces.
// The answer, or null where none came by `end`.
const char* ask(const sockaddr_un& address, const char* query, char* answer, std::size_t room,
                unsigned long long end, bool& refused)
{
    const int socket_fd = connect_by(address, end, refused);
    if (socket_fd < 0)
        return nullptr;
    std::size_t length = 0;
    bool ended = false;
    if (send(socket_fd, query, std::strlen(query), MSG_NOSIGNAL) >= 0 && shutdown(socket_fd, SHUT_WR) == 0) {
        while (!ended) {
            pollfd ready = {socket_fd, POLLIN, 0};
            if (poll(&ready, 1, milliseconds_until(end)) <= 0)
                break;
            const ssize_t got = recv(socket_fd, answer + length, room - 1 - length, 0);
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            ended = got <= 0 || (length += std::size_t(got)) == room - 1;
        }
    }
    close(socket_fd);
    answer[length] = '\0';
    return ended ? answer : nullptr;
}

// The answer's whole number, a fraction dropped ("100.000000"), where it
// is one within [lowest, highest]; -1 otherwise.
int number_in(const char* answer, long lowest, long highest)
{
    char* end = nullptr;
    errno = 0;
    const long number = *answer >= '0' && *answer <= '9' ? std::strtol(answer, &end, 10) : -1;
    if (number < 0 || errno || (*end && *end != '.' && *end != '\n'))
        return -1;
    return number >= lowest && number <= highest ? int(number) : -1;
}

// Where Hyprland's session keeps hyprsunset's socket: its path, or null
// where there is none.
const char* socket_path(sockaddr_un& address)
{
    static char path[sizeof(sockaddr_un::sun_path)];
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* instance = std::getenv("HYPRLAND_INSTANCE_SIGNATURE");
    if (!runtime || !*runtime || !instance || !*instance ||
        std::snprintf(path, sizeof path, "%s/hypr/%s/.hyprsunset.sock", runtime, instance) >= int(sizeof path) ||
        access(path, F_OK) != 0)
        return nullptr;
    address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path, sizeof path);
    return path;
}

}  // namespace

void read_hyprsunset(DesktopColours& colours, unsigned long long end)
{
    sockaddr_un address;
    const char* path = socket_path(address);
    if (!path)
        return;
    char answer[64];
    bool refused = false;
    // Only what can be asked without changing anything: never "identity",
    // which before hyprsunset 0.3.4 sets its identity, whatever follows.
    const char* temperature = ask(address, "temperature", answer, sizeof answer, end, refused);
    // A socket left behind by a hyprsunset that is gone: nothing runs.
    if (refused)
        return;
    colours.hyprsunset = path;
    if (!temperature) {
        colours.hyprsunset_fault =
            microseconds_until(end) ? "its socket gave no answer" : "its socket did not answer in time";
        return;
    }
    const int kelvin = number_in(temperature, 1000, 25000);
    if (kelvin < 0) {
        colours.hyprsunset_fault = "its temperature is not one of 1000 K to 25000 K";
        return;
    }
    colours.hyprsunset_kelvin = kelvin;
    const char* gamma = ask(address, "gamma", answer, sizeof answer, end, refused);
    colours.hyprsunset_gamma = gamma ? number_in(gamma, 0, 200) : -1;
    if (colours.hyprsunset_gamma < 0)
        colours.hyprsunset_fault = !gamma ? "its socket did not answer in time" : "its gamma is not one of 0 % to 200 %";
}

const char* set_hyprsunset_identity()
{
    sockaddr_un address;
    if (!socket_path(address))
        return "its socket is not there";
    const unsigned long long end = run_end();
    // Its identity still multiplies by its gamma. Before 0.3.4, "identity"
    // sets it whatever follows; since, "true" does.
    for (const char* command : {"identity true", "gamma 100"}) {
        char answer[64];
        bool refused = false;
        const char* said = ask(address, command, answer, sizeof answer, end, refused);
        if (!said)
            return refused ? "its socket is not served" : "its socket did not answer in time";
        if (std::strncmp(said, "ok", 2)) {
            static char why[96];
            std::snprintf(why, sizeof why, "it did not take \"%s\"", command);
            return why;
        }
    }
    return nullptr;
}
