#include "desktop_colours.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "wayland_socket.h"

namespace {

constexpr int max_found = 16;
RunningProgram found[max_found];
char found_arguments[max_found][256];

// Reads up to `room` - 1 bytes of a small /proc file; how many, or -1.
// A file of a few bytes (`one_read`: comm, stat) comes whole in one
// read: a check looks at every process's, and a read less counts.
long read_small_file(const char* path, char* out, std::size_t room, bool one_read = false)
{
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return -1;
    std::size_t length = 0;
    for (long got; length + 1 < room && (got = read(file, out + length, room - 1 - length)) > 0;) {
        length += std::size_t(got);
        if (one_read)
            break;
    }
    close(file);
    out[length] = '\0';
    return long(length);
}

// Whether the process is the program `name`. The kernel's own name for a
// process is its executable's, or a script's ("redshift-gtk", whose
// argv[0] is python3), cut at 15 bytes; a longer name is told whole by
// argv[0] or, for a script, argv[1], without their folders.
bool is_program(const char* pid, const char* comm, const char* name)
{
    const std::size_t length = std::strlen(name);
    if (std::strncmp(comm, name, 15))
        return false;
    if (length <= 15)
        return !std::strcmp(comm, name);
    char path[300], line[512];
    std::snprintf(path, sizeof path, "/proc/%s/cmdline", pid);
    const long read = read_small_file(path, line, sizeof line);
    for (long at = 0, argument = 0; at < read && argument < 2; at += long(std::strlen(line + at)) + 1, ++argument) {
        const char* base = std::strrchr(line + at, '/');
        if (!std::strcmp(base ? base + 1 : line + at, name))
            return true;
    }
    return false;
}

// DISPLAY without its screen (":0.1" is ":0"), as X names a server.
void server_of(const char* display, char* out, std::size_t room)
{
    std::snprintf(out, room, "%s", display);
    char* colon = std::strrchr(out, ':');
    if (char* dot = colon ? std::strchr(colon, '.') : nullptr)
        *dot = '\0';
}

// The screen a program can colour, as its environment names it: an X
// server, or a Wayland compositor's socket.
struct Screen {
    char x_server[128] = "";
    char wayland_socket[108] = "";
};

Screen screen_of(const char* display, const char* wayland_display, const char* runtime_dir, bool wayland_socket)
{
    Screen screen;
    if (display && *display)
        server_of(display, screen.x_server, sizeof screen.x_server);
    // A client handed its connection (WAYLAND_SOCKET) names no socket: its
    // compositor cannot be told.
    if (!wayland_socket &&
        !wayland_socket_path(wayland_display, runtime_dir, screen.wayland_socket, sizeof screen.wayland_socket))
        screen.wayland_socket[0] = '\0';
    return screen;
}

// Whether the process can colour this screen, as its environment tells:
// where the compositor owns gamma, a Wayland client of this compositor's
// socket; else an X client of this X server. One whose environment cannot
// be read is not known to.
bool colours_this_screen(const char* pid, const Screen& ours, bool compositor)
{
    char path[300];
    static char environment[32768];
    std::snprintf(path, sizeof path, "/proc/%s/environ", pid);
    const long length = read_small_file(path, environment, sizeof environment);
    const char *display = nullptr, *wayland_display = nullptr, *runtime_dir = nullptr;
    bool wayland_socket = false;
    for (long at = 0; at < length; at += long(std::strlen(environment + at)) + 1) {
        const char* variable = environment + at;
        for (auto [name, value] : {std::pair{"DISPLAY=", &display}, std::pair{"WAYLAND_DISPLAY=", &wayland_display},
                                   std::pair{"XDG_RUNTIME_DIR=", &runtime_dir}})
            if (!std::strncmp(variable, name, std::strlen(name)))
                *value = variable + std::strlen(name);
        wayland_socket = wayland_socket || !std::strncmp(variable, "WAYLAND_SOCKET=", 15);
    }
    if (length <= 0)
        return false;
    const Screen theirs = screen_of(display, wayland_display, runtime_dir, wayland_socket);
    if (compositor)
        return *ours.wayland_socket && !std::strcmp(theirs.wayland_socket, ours.wayland_socket);
    return *ours.x_server && !std::strcmp(theirs.x_server, ours.x_server);
}

// Whether the process has ended and only waits for its parent to reap it
// (a zombie): it sets nothing any more.
bool has_ended(const char* pid)
{
    char path[300], status[512];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
    if (read_small_file(path, status, sizeof status) <= 0)
        return true;
    // "4242 (name) S ...": the name may hold spaces and parentheses.
    const char* name_end = std::strrchr(status, ')');
    return !name_end || name_end[1] != ' ' || name_end[2] == 'Z' || name_end[2] == 'X';
}

// The process's arguments after its name, each after one space, as far
// as they fit: " -l 55:12". A script's are those after its own name.
void read_arguments(const char* pid, const char* name, char* out, std::size_t room)
{
    char path[300], line[1024];
    std::snprintf(path, sizeof path, "/proc/%s/cmdline", pid);
    const long length = read_small_file(path, line, sizeof line);
    out[0] = '\0';
    if (length <= 0)
        return;
    const auto ends = [&](long at) { return at + long(std::strlen(line + at)) + 1; };
    const auto is_name = [&](long at) {
        const char* base = std::strrchr(line + at, '/');
        return !std::strcmp(base ? base + 1 : line + at, name);
    };
    long at = ends(0);
    // A script's interpreter comes first, then the script's own name.
    if (!is_name(0) && at < length && is_name(at))
        at = ends(at);
    std::size_t used = 0;
    for (; at < length; at = ends(at)) {
        const int wrote = std::snprintf(out + used, room - used, " %s", line + at);
        if (wrote < 0 || std::size_t(wrote) >= room - used)
            break;
        used += std::size_t(wrote);
    }
}

}  // namespace

const char* toggle_program(unsigned long process_id)
{
    static char why[96];
    if (kill(pid_t(process_id), SIGUSR1) == 0)
        return nullptr;
    std::snprintf(why, sizeof why, "it could not be signalled: %s", std::strerror(errno));
    return why;
}

namespace {

// The screen this run colours, as the environment names it.
Screen our_screen()
{
    return screen_of(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR"),
                     std::getenv("WAYLAND_SOCKET") != nullptr);
}

// Adds the process to `list` where it is one of `names`, runs as this
// user and can colour this screen.
void add_if_program(const char* pid, const char* const* names, int count, const Screen& ours, bool compositor,
                    ProgramList& list)
{
    char path[300], comm[32];
    std::snprintf(path, sizeof path, "/proc/%s/comm", pid);
    if (list.count == max_found || read_small_file(path, comm, sizeof comm, true) <= 0)
        return;
    comm[std::strcspn(comm, "\n")] = '\0';
    std::snprintf(path, sizeof path, "/proc/%s", pid);
    for (int i = 0; i < count; ++i) {
        struct stat owner;
        if (!is_program(pid, comm, names[i]) || stat(path, &owner) != 0 || owner.st_uid != getuid() ||
            has_ended(pid) || !colours_this_screen(pid, ours, compositor))
            continue;
        read_arguments(pid, names[i], found_arguments[list.count], sizeof found_arguments[list.count]);
        found[list.count] = {names[i], std::strtoul(pid, nullptr, 10), found_arguments[list.count]};
        ++list.count;
        return;
    }
}

// Where --all keeps the programs it toggled off: in the user's runtime
// folder, which goes with the session; false where there is none.
bool switched_off_path(char* path, std::size_t room)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime == '/' &&
           std::snprintf(path, room, "%s/gamma-reset-switched-off", runtime) < int(room);
}

}  // namespace

ProgramList find_programs(const char* const* names, int count, bool compositor)
{
    ProgramList list{found, 0};
    DIR* proc = opendir("/proc");
    if (!proc)
        return list;
    const Screen ours = our_screen();
    while (const dirent* entry = readdir(proc))
        if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9')
            add_if_program(entry->d_name, names, count, ours, compositor, list);
    closedir(proc);
    return list;
}

void remember_switched_off(const unsigned long* process_ids, int count)
{
    char path[512];
    if (count == 0 || !switched_off_path(path, sizeof path))
        return;
    const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file < 0)
        return;
    for (int i = 0; i < count; ++i) {
        char line[32];
        const int length = std::snprintf(line, sizeof line, "%lu\n", process_ids[i]);
        if (write(file, line, std::size_t(length)) != length)
            break;
    }
    close(file);
}

ProgramList find_switched_off_programs(const char* const* names, int count)
{
    ProgramList list{found, 0};
    char path[512], ids[512];
    if (!switched_off_path(path, sizeof path) || read_small_file(path, ids, sizeof ids) <= 0)
        return list;
    const Screen ours = our_screen();
    for (char* id = std::strtok(ids, "\n"); id; id = std::strtok(nullptr, "\n"))
        if (*id >= '1' && *id <= '9' && std::strspn(id, "0123456789") == std::strlen(id))
            add_if_program(id, names, count, ours, false, list);
    return list;
}
