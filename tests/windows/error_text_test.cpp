#include "error_text.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(WindowsErrorText, IsTheSystemTextWithoutItsLineEnd)
{
    // The wording is the system's own (Windows and Wine differ); the line
    // end and closing full stop it comes with must be gone.
    for (const DWORD code : {ERROR_INVALID_HANDLE, ERROR_ACCESS_DENIED, ERROR_INVALID_PARAMETER}) {
        const std::string reason = windows_error_text(code);
        ASSERT_GT(reason.size(), 3u) << code;
        EXPECT_EQ(reason.find("Windows error"), std::string::npos) << reason;
        const char last = reason.back();
        EXPECT_TRUE(last != '.' && last != ' ' && last != '\r' && last != '\n') << reason;
    }
}

TEST(WindowsErrorText, SaysSoWhenTheSystemGaveNone)
{
    EXPECT_STREQ(windows_error_text(0), "the display refused it and gave no reason");
}

TEST(WindowsErrorText, NamesACodeTheSystemHasNoTextFor)
{
    EXPECT_STREQ(windows_error_text(0x2000BEEF), "Windows error 536919791");
}

}  // namespace
