#include "profile_file.h"

#include <icm.h>

#include <initializer_list>

#include "error_text.h"
#include "loaded_calls.h"

namespace {

using WcsGetUsePerUserProfilesCall = BOOL(WINAPI*)(LPCWSTR, DWORD, BOOL*);
using WcsGetDefaultColorProfileCall = BOOL(WINAPI*)(WCS_PROFILE_MANAGEMENT_SCOPE, PCWSTR, COLORPROFILETYPE,
                                                    COLORPROFILESUBTYPE, DWORD, DWORD, LPWSTR);
using GetColorDirectoryCall = BOOL(WINAPI*)(PCWSTR, PWSTR, PDWORD);

// The monitors' device class, 'mntr' (icm.h's CLASS_MONITOR).
constexpr DWORD monitor_class = 0x6d6e7472;

// The path of the display's default profile as colour management keeps
// it for the monitor, in the scope the monitor uses (the user's or the
// system's); false where there is none. Windows' documentation names the
// monitor by its DeviceID, the programs that work for their users by its
// DeviceKey: the first is asked, then the second. mscms.dll is loaded
// only here, when a profile is asked for.
bool default_profile_path(const WCHAR* device, WCHAR* path, DWORD room)
{
    DISPLAY_DEVICEW monitor;
    monitor.cb = sizeof monitor;
    if (!device || under_wine() || !EnumDisplayDevicesW(device, 0, &monitor, EDD_GET_DEVICE_INTERFACE_NAME))
        return false;
    const HMODULE mscms = LoadLibraryW(L"mscms.dll");
    if (!mscms)
        return false;
    const auto per_user = loaded_call<WcsGetUsePerUserProfilesCall>(mscms, "WcsGetUsePerUserProfiles");
    const auto default_profile = loaded_call<WcsGetDefaultColorProfileCall>(mscms, "WcsGetDefaultColorProfile");
    const auto directory = loaded_call<GetColorDirectoryCall>(mscms, "GetColorDirectoryW");
    static WCHAR name[profile_path_room];
    bool found = false;
    for (const WCHAR* key : {monitor.DeviceID, monitor.DeviceKey}) {
        BOOL users = FALSE;
        found = per_user && default_profile && key[0] && per_user(key, monitor_class, &users) &&
                default_profile(users ? WCS_PROFILE_MANAGEMENT_SCOPE_CURRENT_USER
                                      : WCS_PROFILE_MANAGEMENT_SCOPE_SYSTEM_WIDE,
                                key, CPT_ICC, CPST_NONE, 0, sizeof name, name) && name[0];
        if (found)
            break;
    }
    DWORD length = room * sizeof(WCHAR);  // GetColorDirectoryW counts bytes
    found = found && directory && directory(nullptr, path, &length) &&
            lstrlenW(path) + lstrlenW(name) + 2 < int(room);
    if (found) {
        lstrcatW(path, L"\\");
        lstrcatW(path, name);
    }
    FreeLibrary(mscms);
    return found;
}

bool to_utf8(const WCHAR* text, char* out, int room)
{
    const bool converted = WideCharToMultiByte(CP_UTF8, 0, text, -1, out, room, nullptr, nullptr) > 0;
    if (!converted)
        out[0] = '\0';
    return converted;
}

void set_error(ProfileFile& profile, const char* text)
{
    lstrcpynA(profile.error, text, sizeof profile.error);
}

}  // namespace

void read_profile_file(HDC dc, const WCHAR* device, ProfileFile& profile)
{
    profile.bytes = nullptr;
    profile.length = 0;
    profile.name[0] = profile.path[0] = profile.error[0] = '\0';
    static WCHAR path[profile_path_room];
    DWORD room = profile_path_room;
    // GetICMProfileW can name another monitor's profile on an adapter with
    // several: it is only the fall-back.
    if (!default_profile_path(device, path, profile_path_room) && !(dc && GetICMProfileW(dc, &room, path)))
        return;
    const WCHAR* name = path;
    for (const WCHAR* at = path; *at; ++at)
        if (*at == L'\\' || *at == L'/')
            name = at + 1;
    to_utf8(name, profile.name, sizeof profile.name);
    // A path that cannot be shown still names a profile: one that cannot
    // be read, never none.
    if (!to_utf8(path, profile.path, sizeof profile.path)) {
        lstrcpynA(profile.path, "a path that cannot be shown", sizeof profile.path);
        set_error(profile, "its path is too long");
        return;
    }
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        set_error(profile, windows_error_text(GetLastError()));
        return;
    }
    // No profile comes near 16 MiB; one past it is named, not read.
    constexpr DWORD most_bytes = 16u << 20;
    const DWORD size = GetFileSize(file, nullptr);
    DWORD read = 0;
    if (size > most_bytes) {
        set_error(profile, "it is larger than 16 MiB, the most that is read");
    } else {
        profile.bytes = static_cast<unsigned char*>(std::malloc(size + 1));
        if (!profile.bytes)
            set_error(profile, "out of memory");
        else if (!ReadFile(file, profile.bytes, size, &read, nullptr))
            set_error(profile, windows_error_text(GetLastError()));
        profile.length = read;
    }
    if (profile.error[0])
        free_profile(profile);
    CloseHandle(file);
}
