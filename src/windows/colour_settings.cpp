// Night light, the colour filters and calibration loading, as Windows keeps
// them: the current user's registry, and mscms.dll. advapi32.dll and
// mscms.dll are loaded only here, when a check asks.

#include "display.h"

#include <windows.h>

#include <initializer_list>

#include "text_append.h"
#include "loaded_calls.h"

namespace {

using RegGetValueCall = LONG(WINAPI*)(HKEY, LPCSTR, LPCSTR, DWORD, LPDWORD, PVOID, LPDWORD);
using CalibrationStateCall = BOOL(WINAPI*)(BOOL*);

// Past any blob Windows writes there; a larger one cannot be told.
constexpr DWORD blob_room = 1024;
unsigned char state_blob[blob_room], settings_blob[blob_room];

// Both blobs' keys are this, then "Current" or, on some machines, "Cloud",
// then the name twice: "settings" and "bluelightreductionstate".
constexpr char cloud_store[] = "Software\\Microsoft\\Windows\\CurrentVersion\\CloudStore\\Store\\DefaultAccount\\";
constexpr char blue_light[] = "windows.data.bluelightreduction.";

// A value of the current user's: its bytes into `data` and their length,
// 0 where it could not be read; -1 where the value is not there.
long read_value(RegGetValueCall get, const char* key, const char* name, DWORD type, void* data, DWORD room)
{
    const LONG error = get(HKEY_CURRENT_USER, key, name, type, nullptr, data, &room);
    return error == ERROR_FILE_NOT_FOUND ? -1 : error ? 0 : long(room);
}

// A Night light blob, null where there is none under either key.
const unsigned char* read_blob(RegGetValueCall get, const char* name, unsigned char* blob, std::size_t& length)
{
    long read = -1;
    for (const char* place : {"Current", "Cloud"}) {
        char key[sizeof cloud_store + 2 * (sizeof blue_light + 24) + 16] = "";
        for (const char* part : {cloud_store, place, "\\default$", blue_light, name, "\\", blue_light, name})
            append_text(key, sizeof key, part);
        read = read_value(get, key, "Data", RRF_RT_REG_BINARY, blob, blob_room);
        if (read >= 0)
            break;
    }
    length = read < 0 ? 0 : std::size_t(read);
    return read < 0 ? nullptr : blob;
}

int read_filter(RegGetValueCall get, const char* name)
{
    DWORD value = 0;
    return read_value(get, "Software\\Microsoft\\ColorFiltering", name, RRF_RT_REG_DWORD, &value, sizeof value) > 0
               ? int(value)
               : -1;
}

}  // namespace

ColourSettings read_colour_settings(bool calibration_loading)
{
    ColourSettings settings = no_colour_settings;
    settings.kept = true;
    SYSTEMTIME now;
    GetLocalTime(&now);
    settings.local_minutes = now.wHour * 60 + now.wMinute;
    const auto get = loaded_call<RegGetValueCall>(LoadLibraryW(L"advapi32.dll"), "RegGetValueA");
    // Without RegGetValueA (before Vista) Night light cannot be told.
    settings.night_light_state = state_blob;
    if (get) {
        settings.night_light_state =
            read_blob(get, "bluelightreductionstate", state_blob, settings.night_light_state_length);
        settings.night_light_settings = read_blob(get, "settings", settings_blob, settings.night_light_settings_length);
        settings.filter_active = read_filter(get, "Active");
        settings.filter_type = read_filter(get, "FilterType");
        settings.filter_hotkey = read_filter(get, "HotkeyEnabled");
    }
    // Wine's is a stub that would end the process.
    const auto calibration_state =
        calibration_loading && !under_wine()
            ? loaded_call<CalibrationStateCall>(LoadLibraryW(L"mscms.dll"), "WcsGetCalibrationManagementState")
            : nullptr;
    BOOL loads = FALSE;
    if (calibration_state && calibration_state(&loads))
        settings.loads_calibrations = loads ? 1 : 0;
    return settings;
}
