#pragma once

// A display's ICC profile, read from its file: the display's default
// profile as Windows' colour management names it for the monitor, else the
// one GetICMProfileW gives for the display's context.

#include <windows.h>

#include <cstdlib>

#include "display.h"

// The profile read whole, its file's name and path as UTF-8; `bytes` is
// null where the display has none, or its file cannot be read.
struct ProfileFile {
    unsigned char* bytes;
    DWORD length;
    char name[128];
    char path[400];
};

// Reads the profile of the display `device` (\\.\DISPLAY1), whose context
// is `dc`; free_profile gives its memory back.
void read_profile_file(HDC dc, const WCHAR* device, ProfileFile& profile);

inline void free_profile(ProfileFile& profile)
{
    std::free(profile.bytes);
    profile.bytes = nullptr;
}

// The profile as the display layer hands it on.
inline MonitorProfile monitor_profile(const ProfileFile& profile)
{
    if (!profile.path[0])
        return {};
    return {profile.bytes, profile.length, profile.name, profile.path, false};
}
