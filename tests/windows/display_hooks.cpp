// Test DLL, loaded into gamma-reset.exe by launch-hooked before it runs:
// it points the exe's imports of the display calls at hooks that log each
// call, with the context's device name and whether the ramp handed over is
// exactly j * 257 ("identity"), that with entry 0 of each channel one
// higher ("step-off") or another ("other"), to the file named by
// GAMMA_HOOK_LOG (one call a line), and make chosen contexts refuse the
// ramp.
//
//   GAMMA_HOOK_LOG     the log file (a Windows path)
//   GAMMA_HOOK_REFUSE  contexts that refuse, each followed by ';': "screen"
//                      for the screen's context, or a device such as
//                      \\.\DISPLAY2; "NAME;" refuses every set and read,
//                      "NAME:K;" only the first K sets. A refusal sets the
//                      last error to ERROR_NOT_SUPPORTED
//   GAMMA_HOOK_UNKEPT  contexts whose sets say TRUE and load nothing, in the
//                      same form: "NAME;" every set, "NAME:K;" while it has
//                      had fewer than K (counted with the refused ones)
//   GAMMA_HOOK_UNKEPT_BLUE  when set, an unkept set loads the ramp with its
//                      blue channel halved instead of nothing
//   GAMMA_HOOK_UNREADABLE  contexts whose reads are refused ("NAME;") and
//                      whose sets go through
//   GAMMA_HOOK_COLOUR  how Windows maps each display's colours, as the
//                      advanced-colour queries of DisplayConfigGetDeviceInfo
//                      answer: "\\.\DISPLAY1=hdr;\\.\DISPLAY2=auto;" ("hdr",
//                      "auto" or "off"); unlisted displays are "off"
//   GAMMA_HOOK_COLOUR_QUERY  which query answers: 15 (Windows 11 24H2), or
//                      9 (older Windows, the default); the other fails with
//                      ERROR_INVALID_PARAMETER, as both do under Wine
//   GAMMA_HOOK_NO_RAMP contexts whose COLORMGMTCAPS lacks CM_GAMMA_RAMP, in
//                      the same form ("NAME;"); every other context reports
//                      it (Wine itself reports it on none)
//   GAMMA_HOOK_NO_DC   devices whose context CreateDCW cannot make ("NAME;"),
//                      with ERROR_ACCESS_DENIED
//   GAMMA_HOOK_MIRROR  devices listed as mirroring drivers ("NAME;")
//   GAMMA_HOOK_NO_DISPLAYS  when set, no display device is listed at all
//   GAMMA_HOOK_MONITOR the name every monitor is listed with, in place of
//                      the system's
//   GAMMA_HOOK_PROFILE the profile GetICMProfileW names for chosen contexts,
//                      in place of the system's: "NAME=PATH;" (a Windows
//                      path, any characters); every call is logged
//   GAMMA_HOOK_WCS     stands in for Windows' colour management, which Wine
//                      lacks (its WcsGetDefaultColorProfile ends the
//                      process): the exe is not told it runs under Wine,
//                      and the monitor's default profile is "desk.icm" when
//                      asked by its DeviceID ("id") or by its DeviceKey
//                      ("key"), or by neither ("none"); every ask is logged
//                      with the kind of name it was given; whether Windows
//                      loads calibrations is asked of it too
//   GAMMA_HOOK_LOADING with GAMMA_HOOK_WCS, "off": Windows does not load
//                      calibrations; else it does

#include <windows.h>

#include <icm.h>
#include <cwchar>

#include <cstdlib>
#include <cstring>

namespace {

HDC screen_dc;
struct Named {
    HDC dc;
    char name[40];
};
Named created[16];
char refuse[256];
char unkept[256];
bool unkept_blue;
char unreadable[256];
char colour[256];
int colour_query;
char no_ramp[256];
char no_dc[256];
char mirror[256];
bool no_displays;
WCHAR monitor_name[128];
char profile[4096];  // as UTF-8
char wcs[8];
char loading[8];

// How many sets each context was handed, by name.
struct Count {
    char name[40];
    int sets;
};
Count counts[16];

int& sets_of(const char* name)
{
    for (Count& count : counts) {
        if (!count.name[0])
            lstrcpynA(count.name, name, sizeof count.name);
        if (!std::strcmp(count.name, name))
            return count.sets;
    }
    return counts[15].sets;
}

const char* name_of(HDC dc)
{
    if (!dc)
        return "null";
    if (dc == screen_dc)
        return "screen";
    for (const Named& entry : created)
        if (entry.dc == dc)
            return entry.name;
    return "unknown";
}

void write_log_line(const char* first, const char* second, const char* third)
{
    char path[MAX_PATH];
    if (!GetEnvironmentVariableA("GAMMA_HOOK_LOG", path, sizeof path))
        return;
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    char line[160];
    wsprintfA(line, "%s%s%s%s%s\n", first, *second ? " " : "", second, *third ? " " : "", third);
    DWORD written;
    WriteFile(file, line, lstrlenA(line), &written, nullptr);
    CloseHandle(file);
}

// Keeps the caller's last error: a forwarded call that fails and sets
// none must not read as the log's own ("File already exists").
void log_line(const char* first, const char* second = "", const char* third = "")
{
    const DWORD last_error = GetLastError();
    write_log_line(first, second, third);
    SetLastError(last_error);
}

bool listed(const char* list, const char* name)
{
    char wanted[48];
    wsprintfA(wanted, "%s;", name);
    return std::strstr(list, wanted) != nullptr;
}

// Whether the context is in `list` for its set number `done`: always
// ("NAME;"), or while it has had fewer than K ("NAME:K;").
bool listed_for_set(const char* list, const char* name, int done)
{
    if (listed(list, name))
        return true;
    char prefix[48];
    wsprintfA(prefix, "%s:", name);
    const char* at = std::strstr(list, prefix);
    return at && done < std::atoi(at + lstrlenA(prefix));
}

// Whether the ramp is the identity, with entry 0 of each channel raised by
// `step`.
bool is_identity(const void* ramp, int step = 0)
{
    const auto* entries = static_cast<const WORD*>(ramp);
    for (int i = 0; i < 768; ++i)
        if (entries[i] != (i % 256) * 257 + (i % 256 == 0 ? step : 0))
            return false;
    return true;
}

const char* kind_of(const void* ramp)
{
    return is_identity(ramp) ? "identity" : is_identity(ramp, 1) ? "step-off" : "other";
}

HDC WINAPI hooked_GetDC(HWND window)
{
    HDC dc = GetDC(window);
    if (!window)
        screen_dc = dc;
    log_line("GetDC", window ? "window" : "screen");
    return dc;
}

int WINAPI hooked_ReleaseDC(HWND window, HDC dc)
{
    log_line("ReleaseDC", name_of(dc));
    return ReleaseDC(window, dc);
}

HDC remember(HDC dc, LPCWSTR device)
{
    for (Named& entry : created) {
        if (!entry.dc && dc) {
            entry.dc = dc;
            WideCharToMultiByte(CP_ACP, 0, device ? device : L"(none)", -1, entry.name,
                                sizeof entry.name, nullptr, nullptr);
            return dc;
        }
    }
    return dc;
}

const char* narrow(LPCWSTR text)
{
    static char name[40];
    WideCharToMultiByte(CP_ACP, 0, text ? text : L"(none)", -1, name, sizeof name, nullptr, nullptr);
    return name;
}

HDC WINAPI hooked_CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* mode)
{
    if (listed(no_dc, narrow(device))) {
        log_line("CreateDCW", "failed");
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    HDC dc = remember(CreateDCW(driver, device, output, mode), device);
    log_line("CreateDCW", dc ? name_of(dc) : "failed");
    return dc;
}

HDC WINAPI hooked_CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* mode)
{
    HDC dc = remember(CreateICW(driver, device, output, mode), device);
    log_line("CreateICW", dc ? name_of(dc) : "failed");
    return dc;
}

BOOL WINAPI hooked_DeleteDC(HDC dc)
{
    log_line("DeleteDC", name_of(dc));
    for (Named& entry : created)
        if (entry.dc == dc)
            entry.dc = nullptr;
    return DeleteDC(dc);
}

BOOL WINAPI hooked_SetDeviceGammaRamp(HDC dc, LPVOID ramp)
{
    const char* name = name_of(dc);
    const int done = sets_of(name)++;
    const bool refused = listed_for_set(refuse, name, done);
    log_line("SetDeviceGammaRamp", name, refused ? "refused" : kind_of(ramp));
    if (refused) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (listed_for_set(unkept, name, done)) {
        if (!unkept_blue)
            return TRUE;
        static WORD blue_halved[768];
        std::memcpy(blue_halved, ramp, sizeof blue_halved);
        for (int i = 512; i < 768; ++i)
            blue_halved[i] = static_cast<WORD>(blue_halved[i] / 2);
        return SetDeviceGammaRamp(dc, blue_halved);
    }
    return SetDeviceGammaRamp(dc, ramp);
}

BOOL WINAPI hooked_GetDeviceGammaRamp(HDC dc, LPVOID ramp)
{
    const char* name = name_of(dc);
    const bool refused = listed(refuse, name) || listed(unreadable, name);
    log_line("GetDeviceGammaRamp", name, refused ? "refused" : "read");
    if (refused) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    return GetDeviceGammaRamp(dc, ramp);
}

int WINAPI hooked_GetDeviceCaps(HDC dc, int index)
{
    if (index != COLORMGMTCAPS)
        return GetDeviceCaps(dc, index);
    const char* name = name_of(dc);
    const bool has_ramp = !listed(no_ramp, name);
    log_line("GetDeviceCaps", name, has_ramp ? "gamma" : "no-gamma");
    return has_ramp ? CM_GAMMA_RAMP : CM_NONE;
}

BOOL WINAPI hooked_GetICMProfileW(HDC dc, LPDWORD size, LPWSTR file)
{
    const char* name = name_of(dc);
    log_line("GetICMProfileW", name);
    char wanted[48];
    wsprintfA(wanted, "%s=", name);
    const char* at = std::strstr(profile, wanted);
    if (!at)
        return GetICMProfileW(dc, size, file);
    at += lstrlenA(wanted);
    const char* end = std::strchr(at, ';');
    const int bytes = end ? static_cast<int>(end - at) : lstrlenA(at);
    const int length = MultiByteToWideChar(CP_UTF8, 0, at, bytes, nullptr, 0);
    if (static_cast<DWORD>(length) >= *size) {
        *size = static_cast<DWORD>(length) + 1;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    MultiByteToWideChar(CP_UTF8, 0, at, bytes, file, static_cast<int>(*size));
    file[length] = 0;
    return TRUE;
}

BOOL WINAPI hooked_EnumDisplayDevicesW(LPCWSTR device, DWORD index, DISPLAY_DEVICEW* info, DWORD flags)
{
    if (!device && no_displays)
        return FALSE;
    if (!EnumDisplayDevicesW(device, index, info, flags))
        return FALSE;
    if (!device && listed(mirror, narrow(info->DeviceName)))
        info->StateFlags |= DISPLAY_DEVICE_MIRRORING_DRIVER;
    if (device && monitor_name[0])
        lstrcpynW(info->DeviceString, monitor_name, 128);
    return TRUE;
}

// The display whose path has the target `header` asks about, found as
// the exe finds it: by the source's name.
bool display_of_target(const DISPLAYCONFIG_DEVICE_INFO_HEADER& header, char* display)
{
    static DISPLAYCONFIG_PATH_INFO paths[32];
    static DISPLAYCONFIG_MODE_INFO modes[64];
    UINT32 path_count = 32, mode_count = 64;
    if (QueryDisplayConfig(QDC_ONLY_ACTIVE_PATHS, &path_count, paths, &mode_count, modes, nullptr))
        return false;
    for (UINT32 i = 0; i < path_count; ++i) {
        const DISPLAYCONFIG_PATH_TARGET_INFO& target = paths[i].targetInfo;
        if (target.id != header.id || target.adapterId.LowPart != header.adapterId.LowPart ||
            target.adapterId.HighPart != header.adapterId.HighPart)
            continue;
        DISPLAYCONFIG_SOURCE_DEVICE_NAME source{};
        source.header = {DISPLAYCONFIG_DEVICE_INFO_GET_SOURCE_NAME, sizeof source, paths[i].sourceInfo.adapterId,
                         paths[i].sourceInfo.id};
        if (DisplayConfigGetDeviceInfo(&source.header))
            return false;
        lstrcpynA(display, narrow(source.viewGdiDeviceName), 40);
        return true;
    }
    return false;
}

LONG WINAPI hooked_DisplayConfigGetDeviceInfo(DISPLAYCONFIG_DEVICE_INFO_HEADER* header)
{
    const auto type = static_cast<int>(header->type);
    if (!colour[0] || (type != 9 && type != 15))
        return DisplayConfigGetDeviceInfo(header);
    char display[40], wanted[48];
    if (type != colour_query || !display_of_target(*header, display))
        return ERROR_INVALID_PARAMETER;
    wsprintfA(wanted, "%s=", display);
    const char* at = std::strstr(colour, wanted);
    const char* mode = at ? at + lstrlenA(wanted) : "off";
    const bool hdr = !std::strncmp(mode, "hdr;", 4), automatic = !std::strncmp(mode, "auto;", 5);
    auto* words = reinterpret_cast<UINT32*>(header + 1);
    if (type == 15) {
        // Flags, encoding, bits per channel, then the active mode: 0 SDR,
        // 1 wide colour, 2 HDR.
        words[0] = hdr || automatic ? 3u : 1u;
        words[3] = hdr ? 2u : automatic ? 1u : 0u;
    } else {
        // Supported, enabled, and wide colour enforced on an SDR screen.
        words[0] = 1u | (hdr || automatic ? 2u : 0u) | (automatic ? 4u : 0u);
    }
    return ERROR_SUCCESS;
}

// A monitor's name as colour management is given it: its DeviceKey is a
// registry path, anything else is taken for its DeviceID.
const char* name_kind(LPCWSTR monitor)
{
    return monitor && !std::wcsncmp(monitor, L"\\Registry\\", 10) ? "key" : "id";
}

BOOL WINAPI fake_WcsGetUsePerUserProfiles(LPCWSTR monitor, DWORD, BOOL* per_user)
{
    log_line("WcsGetUsePerUserProfiles", name_kind(monitor));
    *per_user = FALSE;
    return TRUE;
}

BOOL WINAPI fake_WcsGetDefaultColorProfile(WCS_PROFILE_MANAGEMENT_SCOPE, PCWSTR monitor, COLORPROFILETYPE,
                                           COLORPROFILESUBTYPE, DWORD, DWORD size, LPWSTR name)
{
    const char* kind = name_kind(monitor);
    log_line("WcsGetDefaultColorProfile", kind);
    if (std::strcmp(wcs, kind)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    lstrcpynW(name, L"desk.icm", static_cast<int>(size / sizeof(WCHAR)));
    return TRUE;
}

BOOL WINAPI fake_WcsGetCalibrationManagementState(BOOL* enabled)
{
    log_line("WcsGetCalibrationManagementState");
    *enabled = std::strcmp(loading, "off") != 0;
    return TRUE;
}

FARPROC WINAPI hooked_GetProcAddress(HMODULE module, LPCSTR name)
{
    if (wcs[0] && HIWORD(reinterpret_cast<DWORD_PTR>(name))) {
        if (!std::strcmp(name, "wine_get_version"))
            return nullptr;
        if (!std::strcmp(name, "WcsGetUsePerUserProfiles"))
            return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(fake_WcsGetUsePerUserProfiles));
        if (!std::strcmp(name, "WcsGetDefaultColorProfile"))
            return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(fake_WcsGetDefaultColorProfile));
        if (!std::strcmp(name, "WcsGetCalibrationManagementState"))
            return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(fake_WcsGetCalibrationManagementState));
    }
    return GetProcAddress(module, name);
}

// The display configuration's sizes and paths, logged.
LONG WINAPI hooked_GetDisplayConfigBufferSizes(UINT32 flags, UINT32* paths, UINT32* modes)
{
    log_line("GetDisplayConfigBufferSizes");
    return GetDisplayConfigBufferSizes(flags, paths, modes);
}

LONG WINAPI hooked_QueryDisplayConfig(UINT32 flags, UINT32* path_count, DISPLAYCONFIG_PATH_INFO* paths,
                                      UINT32* mode_count, DISPLAYCONFIG_MODE_INFO* modes,
                                      DISPLAYCONFIG_TOPOLOGY_ID* topology)
{
    log_line("QueryDisplayConfig");
    return QueryDisplayConfig(flags, path_count, paths, mode_count, modes, topology);
}

struct Hook {
    const char* name;
    void* function;
};
const Hook hooks[] = {
    {"GetDC", reinterpret_cast<void*>(hooked_GetDC)},
    {"ReleaseDC", reinterpret_cast<void*>(hooked_ReleaseDC)},
    {"CreateDCW", reinterpret_cast<void*>(hooked_CreateDCW)},
    {"CreateICW", reinterpret_cast<void*>(hooked_CreateICW)},
    {"DeleteDC", reinterpret_cast<void*>(hooked_DeleteDC)},
    {"SetDeviceGammaRamp", reinterpret_cast<void*>(hooked_SetDeviceGammaRamp)},
    {"GetDeviceGammaRamp", reinterpret_cast<void*>(hooked_GetDeviceGammaRamp)},
    {"GetDeviceCaps", reinterpret_cast<void*>(hooked_GetDeviceCaps)},
    {"EnumDisplayDevicesW", reinterpret_cast<void*>(hooked_EnumDisplayDevicesW)},
    {"DisplayConfigGetDeviceInfo", reinterpret_cast<void*>(hooked_DisplayConfigGetDeviceInfo)},
    {"GetICMProfileW", reinterpret_cast<void*>(hooked_GetICMProfileW)},
    {"GetDisplayConfigBufferSizes", reinterpret_cast<void*>(hooked_GetDisplayConfigBufferSizes)},
    {"QueryDisplayConfig", reinterpret_cast<void*>(hooked_QueryDisplayConfig)},
    {"GetProcAddress", reinterpret_cast<void*>(hooked_GetProcAddress)},
};

// Rewrites the main exe's import address table entries, found by name.
void patch_imports()
{
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
    for (; module->Name; ++module) {
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            for (const Hook& hook : hooks) {
                if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), hook.name))
                    continue;
                DWORD old;
                VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
                slots->u1.Function = reinterpret_cast<DWORD_PTR>(hook.function);
                VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
                log_line("hooked", hook.name);
            }
        }
    }
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        GetEnvironmentVariableA("GAMMA_HOOK_REFUSE", refuse, sizeof refuse);
        GetEnvironmentVariableA("GAMMA_HOOK_UNKEPT", unkept, sizeof unkept);
        unkept_blue = GetEnvironmentVariableA("GAMMA_HOOK_UNKEPT_BLUE", nullptr, 0) > 0;
        GetEnvironmentVariableA("GAMMA_HOOK_UNREADABLE", unreadable, sizeof unreadable);
        GetEnvironmentVariableA("GAMMA_HOOK_WCS", wcs, sizeof wcs);
        GetEnvironmentVariableA("GAMMA_HOOK_LOADING", loading, sizeof loading);
        GetEnvironmentVariableA("GAMMA_HOOK_COLOUR", colour, sizeof colour);
        char query[8] = "9";
        GetEnvironmentVariableA("GAMMA_HOOK_COLOUR_QUERY", query, sizeof query);
        colour_query = std::atoi(query);
        GetEnvironmentVariableA("GAMMA_HOOK_NO_RAMP", no_ramp, sizeof no_ramp);
        GetEnvironmentVariableA("GAMMA_HOOK_NO_DC", no_dc, sizeof no_dc);
        GetEnvironmentVariableA("GAMMA_HOOK_MIRROR", mirror, sizeof mirror);
        no_displays = GetEnvironmentVariableA("GAMMA_HOOK_NO_DISPLAYS", nullptr, 0) > 0;
        GetEnvironmentVariableW(L"GAMMA_HOOK_MONITOR", monitor_name, 128);
        static WCHAR wide_profile[2048];
        if (GetEnvironmentVariableW(L"GAMMA_HOOK_PROFILE", wide_profile, 2048))
            WideCharToMultiByte(CP_UTF8, 0, wide_profile, -1, profile, sizeof profile, nullptr, nullptr);
        patch_imports();
    }
    return TRUE;
}
