#include "profile_file.h"

#include <icm.h>

namespace {

using WcsGetUsePerUserProfilesCall = BOOL(WINAPI*)(LPCWSTR, DWORD, BOOL*);
using WcsGetDefaultColorProfileCall = BOOL(WINAPI*)(WCS_PROFILE_MANAGEMENT_SCOPE, PCWSTR, COLORPROFILETYPE,
                                                    COLORPROFILESUBTYPE, DWORD, DWORD, LPWSTR);
using GetColorDirectoryCall = BOOL(WINAPI*)(PCWSTR, PWSTR, PDWORD);

// The monitors' device class, 'mntr' (icm.h's CLASS_MONITOR).
constexpr DWORD monitor_class = 0x6d6e7472;

// Whether this is Wine, whose WcsGetDefaultColorProfile is a stub that
// ends the process when called: its ntdll has wine_get_version.
bool under_wine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// The path of the display's default profile as colour management keeps
// it for the monitor's device interface name, in the scope the monitor
// uses (the user's or the system's); false where there is none. mscms.dll
// is loaded only here, when a profile is asked for.
bool default_profile_path(const WCHAR* device, WCHAR* path, DWORD room)
{
    DISPLAY_DEVICEW monitor;
    monitor.cb = sizeof monitor;
    if (!device || under_wine() || !EnumDisplayDevicesW(device, 0, &monitor, EDD_GET_DEVICE_INTERFACE_NAME))
        return false;
    const HMODULE mscms = LoadLibraryW(L"mscms.dll");
    if (!mscms)
        return false;
    const auto per_user = reinterpret_cast<WcsGetUsePerUserProfilesCall>(
        reinterpret_cast<void*>(GetProcAddress(mscms, "WcsGetUsePerUserProfiles")));
    const auto default_profile = reinterpret_cast<WcsGetDefaultColorProfileCall>(
        reinterpret_cast<void*>(GetProcAddress(mscms, "WcsGetDefaultColorProfile")));
    const auto directory = reinterpret_cast<GetColorDirectoryCall>(
        reinterpret_cast<void*>(GetProcAddress(mscms, "GetColorDirectoryW")));
    BOOL users = FALSE;
    WCHAR name[MAX_PATH];
    DWORD length = room * sizeof(WCHAR);  // GetColorDirectoryW counts bytes
    const bool found = per_user && default_profile && directory &&
                       per_user(monitor.DeviceID, monitor_class, &users) &&
                       default_profile(users ? WCS_PROFILE_MANAGEMENT_SCOPE_CURRENT_USER
                                             : WCS_PROFILE_MANAGEMENT_SCOPE_SYSTEM_WIDE,
                                       monitor.DeviceID, CPT_ICC, CPST_NONE, 0, sizeof name, name) &&
                       directory(nullptr, path, &length) && lstrlenW(path) + lstrlenW(name) + 2 < int(room);
    if (found) {
        lstrcatW(path, L"\\");
        lstrcatW(path, name);
    }
    FreeLibrary(mscms);
    return found;
}

void to_utf8(const WCHAR* text, char* out, int room)
{
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, out, room, nullptr, nullptr) <= 0)
        out[0] = '\0';
}

}  // namespace

void read_profile_file(HDC dc, const WCHAR* device, ProfileFile& profile)
{
    profile.bytes = nullptr;
    profile.length = 0;
    profile.name[0] = profile.path[0] = '\0';
    WCHAR path[MAX_PATH];
    DWORD room = MAX_PATH;
    // GetICMProfileW can name another monitor's profile on an adapter with
    // several: it is only the fall-back.
    if (!default_profile_path(device, path, MAX_PATH) && !(dc && GetICMProfileW(dc, &room, path)))
        return;
    const WCHAR* name = path;
    for (const WCHAR* at = path; *at; ++at)
        if (*at == L'\\' || *at == L'/')
            name = at + 1;
    to_utf8(name, profile.name, sizeof profile.name);
    to_utf8(path, profile.path, sizeof profile.path);
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    // Up to 16 MiB; a longer one reads as cut short, so damaged.
    const DWORD size = GetFileSize(file, nullptr);
    const DWORD wanted = size < (16u << 20) ? size : (16u << 20);
    DWORD read = 0;
    profile.bytes = static_cast<unsigned char*>(std::malloc(wanted + 1));
    if (profile.bytes && ReadFile(file, profile.bytes, wanted, &read, nullptr))
        profile.length = read;
    CloseHandle(file);
}
