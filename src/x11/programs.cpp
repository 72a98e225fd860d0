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
char found_names[max_found][64];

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

// The executable's name: argv[0] without its folder (the kernel's own name
// for a process is cut at 15 bytes: "gammastep-indic").
bool program_name(const char* pid, char* name, std::size_t room)
{
    char path[300], line[256];
    std::snprintf(path, sizeof path, "/proc/%s/cmdline", pid);
    if (read_small_file(path, line, sizeof line) <= 0)
        return false;
    const char* base = std::strrchr(line, '/');
    std::snprintf(name, room, "%.63s", base ? base + 1 : line);
    return true;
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
        char path[300], name[64];
        struct stat owner;
        std::snprintf(path, sizeof path, "/proc/%s", pid);
        if (stat(path, &owner) != 0 || owner.st_uid != user || !program_name(pid, name, sizeof name))
            continue;
        for (int i = 0; i < count; ++i) {
            if (std::strcmp(name, names[i]) || on_another_display(pid))
                continue;
            std::snprintf(found_names[list.count], sizeof found_names[0], "%.63s", names[i]);
            found[list.count] = {found_names[list.count], std::strtoul(pid, nullptr, 10)};
            ++list.count;
            break;
        }
    }
    closedir(proc);
    return list;
}
