#include "programs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int max_found = 16;
RunningProgram found[max_found];

// Reads up to `room` - 1 bytes of a small /proc file; how many, or -1.
long read_small_file(const char* path, char* out, std::size_t room)
{
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return -1;
    std::size_t length = 0;
    for (long got; length + 1 < room && (got = read(file, out + length, room - 1 - length)) > 0;)
        length += std::size_t(got);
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

// Whether the process's DISPLAY, where it can be read, is another server
// than ours.
bool on_another_display(const char* pid)
{
    const char* ours = std::getenv("DISPLAY");
    char path[300];
    static char environment[32768];
    std::snprintf(path, sizeof path, "/proc/%s/environ", pid);
    const long length = ours ? read_small_file(path, environment, sizeof environment) : -1;
    for (long at = 0; at < length; at += long(std::strlen(environment + at)) + 1) {
        if (std::strncmp(environment + at, "DISPLAY=", 8))
            continue;
        char theirs_server[128], ours_server[128];
        server_of(environment + at + 8, theirs_server, sizeof theirs_server);
        server_of(ours, ours_server, sizeof ours_server);
        return std::strcmp(theirs_server, ours_server) != 0;
    }
    return false;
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

}  // namespace

ProgramList find_programs_in_proc(const char* const* names, int count)
{
    ProgramList list{found, 0};
    DIR* proc = opendir("/proc");
    if (!proc)
        return list;
    const uid_t user = getuid();
    while (const dirent* entry = readdir(proc)) {
        const char* pid = entry->d_name;
        if (*pid < '1' || *pid > '9' || list.count == max_found)
            continue;
        char path[300], comm[32];
        std::snprintf(path, sizeof path, "/proc/%s/comm", pid);
        if (read_small_file(path, comm, sizeof comm) <= 0)
            continue;
        comm[std::strcspn(comm, "\n")] = '\0';
        std::snprintf(path, sizeof path, "/proc/%s", pid);
        for (int i = 0; i < count; ++i) {
            struct stat owner;
            if (!is_program(pid, comm, names[i]) || stat(path, &owner) != 0 || owner.st_uid != user ||
                has_ended(pid) || on_another_display(pid))
                continue;
            found[list.count] = {names[i], std::strtoul(pid, nullptr, 10)};
            ++list.count;
            break;
        }
    }
    closedir(proc);
    return list;
}
