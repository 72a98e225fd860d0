#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "setup.h"

namespace {

// A set-up block as the server sends it, built field by field.
struct SetupBuilder {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(40);
    void put16(std::size_t at, std::uint16_t value) { std::memcpy(&bytes[at], &value, 2); }
    void put32(std::size_t at, std::uint32_t value) { std::memcpy(&bytes[at], &value, 4); }
    void append(std::size_t count) { bytes.resize(bytes.size() + count); }

    SetupBuilder(int vendor_bytes, int formats)
    {
        put16(24, static_cast<std::uint16_t>(vendor_bytes));
        bytes[29] = static_cast<std::uint8_t>(formats);
        append(((vendor_bytes + 3) & ~3) + 8 * formats);
    }
    // A screen with one depth of `visuals` visuals.
    void add_screen(xcb_window_t root, int visuals)
    {
        const std::size_t at = bytes.size();
        append(40 + 8 + 24 * visuals);
        put32(at, root);
        bytes[at + 39] = 1;
        put16(at + 40 + 2, static_cast<std::uint16_t>(visuals));
        ++bytes[28];
    }
    int list(xcb_window_t* roots, int room, std::size_t cut = 0) const
    {
        // Kept 4-aligned, as libxcb holds it.
        std::vector<std::uint32_t> aligned((bytes.size() + 3) / 4);
        std::memcpy(aligned.data(), bytes.data(), bytes.size());
        return list_root_windows(reinterpret_cast<const xcb_setup_t*>(aligned.data()),
                                 bytes.size() - cut, roots, room);
    }
};

TEST(SetupWalk, FindsEveryRootPastVariableLengthParts)
{
    SetupBuilder setup(19, 3);
    setup.add_screen(0x100, 2);
    setup.add_screen(0x200, 0);
    setup.add_screen(0x300, 5);
    xcb_window_t roots[4] = {};
    ASSERT_EQ(setup.list(roots, 4), 3);
    EXPECT_EQ(roots[0], 0x100u);
    EXPECT_EQ(roots[1], 0x200u);
    EXPECT_EQ(roots[2], 0x300u);
}

TEST(SetupWalk, RefusesCountsThatRunPastTheEnd)
{
    // Each lie on its own: the block is one byte short, a screen too many,
    // a vendor string or a visual list longer than what follows.
    SetupBuilder base(8, 1);
    base.add_screen(0x100, 2);
    xcb_window_t roots[4];
    EXPECT_EQ(base.list(roots, 4), 1);
    EXPECT_EQ(base.list(roots, 4, 1), -1);

    SetupBuilder extra_screen = base;
    ++extra_screen.bytes[28];
    EXPECT_EQ(extra_screen.list(roots, 4), -1);

    SetupBuilder long_vendor = base;
    long_vendor.put16(24, 4000);
    EXPECT_EQ(long_vendor.list(roots, 4), -1);

    SetupBuilder many_visuals = base;
    many_visuals.put16(40 + 8 + 8 + 40 + 2, 60000);
    EXPECT_EQ(many_visuals.list(roots, 4), -1);

    EXPECT_EQ(list_root_windows(nullptr, 0, roots, 4), -1);
}

}  // namespace
