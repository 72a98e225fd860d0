#include "shown_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// `text` as one of the two makes it shown, in `room` bytes.
std::string shown(const std::string& text, std::size_t room,
                  void (*make)(const char*, std::size_t, char*, std::size_t) = make_shown)
{
    std::vector<char> out(room + 1, 'X');
    make(text.data(), text.size(), out.data(), room);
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

// A name keeps its UTF-8, whole characters only; control characters and
// bytes that are no UTF-8 are masked, one '?' each.
TEST(ShownText, ANameKeepsItsCharactersAndMasksControlsAndBrokenBytes)
{
    const struct {
        std::string text;
        std::size_t room;
        std::string expected;
    } cases[] = {
        {"Desk caf\xc3\xa9 \xe2\x80\x94 D65", 64, "Desk caf\xc3\xa9 \xe2\x80\x94 D65"},
        {"\xe8\x89\xb2\xf0\x9f\x96\xa5", 64, "\xe8\x89\xb2\xf0\x9f\x96\xa5"},
        {"Bad\x1b[31mName\a", 64, "Bad?[31mName?"},
        {"C1 \xc2\x9b here", 64, "C1 ? here"},
        {"cut \xe8\x89", 64, "cut ??"},
        {"overlong \xc0\xaf, surrogate \xed\xa0\x80", 64, "overlong ??, surrogate ???"},
        // Cut at a whole character: the room holds "ab" and half of U+8272.
        {"ab\xe8\x89\xb2", 5, "ab"},
        {"", 8, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.text, c.room, make_shown_name), c.expected) << c.text;
}

}  // namespace
