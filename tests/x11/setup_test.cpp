#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "setup.h"

namespace {

// A set-up block as the server sends it, built field by field in a buffer
// of a fixed size, which no block here comes near.
struct SetupBuilder {
    std::uint8_t bytes[1024] = {};
    std::size_t size = 40;
    void put16(std::size_t at, std::uint16_t value) { std::memcpy(&bytes[at], &value, 2); }
    void put32(std::size_t at, std::uint32_t value) { std::memcpy(&bytes[at], &value, 4); }
    void append(std::size_t count)
    {
        size += count;
        EXPECT_LE(size, sizeof bytes);
    }

    SetupBuilder(int vendor_bytes, int formats)
    {
        put16(24, static_cast<std::uint16_t>(vendor_bytes));
        bytes[29] = static_cast<std::uint8_t>(formats);
        append(((vendor_bytes + 3) & ~3) + 8 * formats);
    }
    // A screen with one depth of `visuals` visuals.
    void add_screen(xcb_window_t root, int visuals)
    {
        const std::size_t at = size;
        append(40 + 8 + 24 * visuals);
        put32(at, root);
        bytes[at + 39] = 1;
        put16(at + 40 + 2, static_cast<std::uint16_t>(visuals));
        ++bytes[28];
    }
    int list(xcb_window_t* roots, int room, std::size_t cut = 0) const
    {
        // Kept 4-aligned, as libxcb holds it.
        std::vector<std::uint32_t> aligned((size + 3) / 4);
        std::memcpy(aligned.data(), bytes, size);
        return list_root_windows(reinterpret_cast<const xcb_setup_t*>(aligned.data()), size - cut, roots, room);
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
    // Each lie on its own, against a block that is read as it stands.
    const struct {
        const char* name;
        void (*lie)(SetupBuilder& setup);
        std::size_t cut;
        int expected;
    } cases[] = {
        {"as sent", [](SetupBuilder&) {}, 0, 1},
        {"one byte short", [](SetupBuilder&) {}, 1, -1},
        {"a screen too many", [](SetupBuilder& setup) { ++setup.bytes[28]; }, 0, -1},
        {"a vendor longer than what follows", [](SetupBuilder& setup) { setup.put16(24, 4000); }, 0, -1},
        {"more visuals than follow",
         [](SetupBuilder& setup) { setup.put16(40 + 8 + 8 + 40 + 2, 60000); }, 0, -1},
    };
    for (const auto& c : cases) {
        SetupBuilder setup(8, 1);
        setup.add_screen(0x100, 2);
        c.lie(setup);
        xcb_window_t roots[4];
        EXPECT_EQ(setup.list(roots, 4, c.cut), c.expected) << c.name;
    }
    xcb_window_t roots[4];
    EXPECT_EQ(list_root_windows(nullptr, 0, roots, 4), -1) << "no set-up at all";
}

}  // namespace
