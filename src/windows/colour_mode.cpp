#include "colour_mode.h"

#include <cstdlib>

namespace {

// Windows 11 24H2's query, which tells HDR from wide colour on an SDR
// screen; MinGW's headers have only the older one. As Microsoft's wingdi.h
// declares it.
constexpr auto get_advanced_color_info_2 = static_cast<DISPLAYCONFIG_DEVICE_INFO_TYPE>(15);
struct AdvancedColorInfo2 {
    DISPLAYCONFIG_DEVICE_INFO_HEADER header;
    UINT32 flags;
    DISPLAYCONFIG_COLOR_ENCODING color_encoding;
    UINT32 bits_per_color_channel;
    UINT32 active_color_mode;  // 0 SDR, 1 wide colour (WCG), 2 HDR
};
constexpr UINT32 wcg_mode = 1, hdr_mode = 2;

// Older Windows' bits: advanced colour enabled, and wide colour enforced,
// which is automatic colour management on an SDR screen.
constexpr UINT32 advanced_color_enabled = 1u << 1, wide_color_enforced = 1u << 2;

// The active paths, asked once a run at the sizes the system gives; null
// where they could not be had (a display added between the two calls
// leaves the modes unknown for this run, which is harmless).
DISPLAYCONFIG_PATH_INFO* paths;
UINT32 path_count;
bool queried;

void query_paths()
{
    queried = true;
    UINT32 mode_count = 0;
    if (GetDisplayConfigBufferSizes(QDC_ONLY_ACTIVE_PATHS, &path_count, &mode_count) != ERROR_SUCCESS)
        return;
    paths = static_cast<DISPLAYCONFIG_PATH_INFO*>(std::malloc((path_count + 1) * sizeof *paths));
    auto* modes =
        static_cast<DISPLAYCONFIG_MODE_INFO*>(std::malloc((mode_count + 1) * sizeof(DISPLAYCONFIG_MODE_INFO)));
    if (!paths || !modes ||
        QueryDisplayConfig(QDC_ONLY_ACTIVE_PATHS, &path_count, paths, &mode_count, modes, nullptr) != ERROR_SUCCESS) {
        std::free(paths);
        paths = nullptr;
    }
    std::free(modes);
}

template <typename Packet>
bool ask(Packet& packet, DISPLAYCONFIG_DEVICE_INFO_TYPE type, const LUID& adapter, UINT32 id)
{
    packet.header = {type, sizeof packet, adapter, id};
    return DisplayConfigGetDeviceInfo(&packet.header) == ERROR_SUCCESS;
}

ColourMode colour_mode_of_target(const DISPLAYCONFIG_PATH_TARGET_INFO& target)
{
    AdvancedColorInfo2 info2{};
    if (ask(info2, get_advanced_color_info_2, target.adapterId, target.id))
        return info2.active_color_mode == hdr_mode   ? ColourMode::hdr
               : info2.active_color_mode == wcg_mode ? ColourMode::auto_colour
                                                     : ColourMode::off;
    DISPLAYCONFIG_GET_ADVANCED_COLOR_INFO info{};
    if (!ask(info, DISPLAYCONFIG_DEVICE_INFO_GET_ADVANCED_COLOR_INFO, target.adapterId, target.id))
        return ColourMode::unknown;
    if (!(info.value & advanced_color_enabled))
        return ColourMode::off;
    return info.value & wide_color_enforced ? ColourMode::auto_colour : ColourMode::hdr;
}

}  // namespace

ColourMode colour_mode_of(const WCHAR* device)
{
    if (!queried)
        query_paths();
    if (!paths)
        return ColourMode::unknown;
    // A display's paths are found by their source's name.
    for (UINT32 i = 0; i < path_count; ++i) {
        DISPLAYCONFIG_SOURCE_DEVICE_NAME source{};
        if (ask(source, DISPLAYCONFIG_DEVICE_INFO_GET_SOURCE_NAME, paths[i].sourceInfo.adapterId,
                paths[i].sourceInfo.id) &&
            !lstrcmpiW(source.viewGdiDeviceName, device))
            return colour_mode_of_target(paths[i].targetInfo);
    }
    return ColourMode::unknown;
}
