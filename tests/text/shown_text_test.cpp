#include "shown_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string shown(const std::string& text, std::size_t room)
{
    std::vector<char> out(room + 1, 'X');
    make_shown(text.data(), text.size(), out.data(), room);
    return out.data();
}

TEST(ShownText, KeepsPrintableTextDropsLineEndsAndMasksTheRest)
{
    const struct {
        std::string text;
        std::size_t room;
        std::string expected;
    } cases[] = {
        {"Invalid MIT-MAGIC-COOKIE-1 key", 64, "Invalid MIT-MAGIC-COOKIE-1 key"},
        {"\nAuthorization required\n", 64, "Authorization required"},
        {"\x1b[31mred\x1b[0m", 64, "?[31mred?[0m"},
        {"bell\a and \xc2\x9b csi", 64, "bell? and ?? csi"},
        {":123456789", 8, ":123..."},
        {"exactly7", 9, "exactly7"},
        {"", 8, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.text, c.room), c.expected) << c.text;
}

}  // namespace
