#pragma once

// A display's ICC profile, read from its file: the display's default
// profile as Windows' colour management names it for the monitor, else the
// one GetICMProfileW gives for the display's context.

#include <windows.h>

#include <cstdlib>

#include "display.h"

// The longest path taken, in UTF-16 units: Windows' own MAX_PATH and long
// paths well past it.
constexpr int profile_path_room = 1024;

// The profile read whole, its file's name and path as UTF-8 (each UTF-16
// unit takes up to three bytes); `bytes` is null where the display has
// none, or its file cannot be read, and then `error` says why.
struct ProfileFile {
    unsigned char* bytes;
    DWORD length;
    char name[3 * profile_path_room];
    char path[3 * profile_path_room];
    char error[400];
};

// Reads the profile of the display `device` (\\.\DISPLAY1), whose context
// is `dc`; free_profile gives its memory back.
void read_profile_file(HDC dc, const WCHAR* device, ProfileFile& profile);

inline void free_profile(ProfileFile& profile)
{
    std::free(profile.bytes);
    profile.bytes = nullptr;
}

// The profile as the display layer hands it on; an empty name is none.
inline MonitorProfile monitor_profile(const ProfileFile& profile)
{
    if (!profile.path[0])
        return {};
    return {profile.bytes, profile.length, profile.name[0] ? profile.name : nullptr, profile.path, false,
            profile.error[0] ? profile.error : nullptr};
}
