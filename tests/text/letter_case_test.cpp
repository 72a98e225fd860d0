/*
 * Checks case-blind equality and prefix matching from one table, where `starts` asks whether `a`
 * begins with `b`.
 */
#include "letter_case.h"

#include <gtest/gtest.h>

namespace {

TEST(LetterCase, ComparesLettersWithoutTheirCaseAndNothingElse)
{
    // '[' and '{' differ by 0x20, just as 'A' and 'a' do, so masking that bit blindly would match
    // them.
    const struct {
        const char *a, *b;
        bool same, starts;
    } cases[] = {
        {"--Check", "--check", true, true},
        {"DISPLAY2", "display2", true, true},
        {"--monitor=DP-1", "--MONITOR", false, true},
        {"--mon", "--monitor", false, false},
        {"[x]", "{X}", false, false},  // only letters fold
        {"", "", true, true},
        {"abc", "", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(same_ignoring_case(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(starts_ignoring_case(c.a, c.b), c.starts) << c.a << " / " << c.b;
    }
}

}  // namespace
