/*
 * Walks the connection set-up by byte offset, past the vendor name and pixmap formats and then
 * through each screen's depths and visuals. Each screen and depth header is checked against the
 * real length before it is read, and the last return covers whatever the final step skipped.
 */
#include "setup.h"

#include <cstdint>
#include <cstring>

namespace {

// Fixed parts of the set-up, per the X protocol.
constexpr std::size_t setup_fixed = 40;
constexpr std::size_t pixmap_format_bytes = 8;
constexpr std::size_t screen_fixed = 40;
constexpr std::size_t depth_fixed = 8;
constexpr std::size_t visual_bytes = 24;

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
std::size_t padded(std::size_t bytes)
{
    return (bytes + 3) & ~std::size_t{3};
}

std::uint16_t read16(const std::uint8_t* at)
{
    std::uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

std::size_t setup_length(const xcb_setup_t* setup)
{
    // The length field leaves out the 8 bytes that hold it.
    return 8 + std::size_t{setup->length} * 4;
}

int list_root_windows(const xcb_setup_t* setup, std::size_t setup_bytes, xcb_window_t* roots,
                      int room)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(setup);
    if (setup_bytes < setup_fixed)
        return -1;
    std::size_t at = setup_fixed + padded(setup->vendor_len) +
                     pixmap_format_bytes * setup->pixmap_formats_len;
    for (int screen = 0; screen < setup->roots_len; ++screen) {
        if (at + screen_fixed > setup_bytes)
            return -1;
        // Screens beyond `room` are still walked and counted.
        if (screen < room)
            std::memcpy(&roots[screen], bytes + at + offsetof(xcb_screen_t, root), sizeof roots[0]);
        const int depths = bytes[at + offsetof(xcb_screen_t, allowed_depths_len)];
        at += screen_fixed;
        for (int depth = 0; depth < depths; ++depth) {
            if (at + depth_fixed > setup_bytes)
                return -1;
            // The count is read before `at` moves: 2 visuals advance it by 8 + 48 bytes.
            at += depth_fixed + visual_bytes * read16(bytes + at + offsetof(xcb_depth_t, visuals_len));
        }
    }
    return at <= setup_bytes ? setup->roots_len : -1;
}
