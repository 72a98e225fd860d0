#include "display.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(WindowsFailureReason, IsTheSystemTextWithoutItsLineEnd)
{
    // The wording is the system's own (Windows and Wine differ); the line
    // end and closing full stop it comes with must be gone.
    for (const DWORD code : {ERROR_INVALID_HANDLE, ERROR_ACCESS_DENIED, ERROR_INVALID_PARAMETER}) {
        SetLastError(code);
        const std::string reason = display_failure_reason();
        ASSERT_GT(reason.size(), 3u) << code;
        EXPECT_EQ(reason.find("Windows error"), std::string::npos) << reason;
        const char last = reason.back();
        EXPECT_TRUE(last != '.' && last != ' ' && last != '\r' && last != '\n') << reason;
    }
}

TEST(WindowsFailureReason, SaysSoWhenTheSystemGaveNone)
{
    SetLastError(0);
    EXPECT_STREQ(display_failure_reason(), "the display refused it and gave no reason");
}

TEST(WindowsFailureReason, NamesACodeTheSystemHasNoTextFor)
{
    SetLastError(0x2000BEEF);
    EXPECT_STREQ(display_failure_reason(), "Windows error 536919791");
}

}  // namespace
