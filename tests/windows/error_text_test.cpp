/*
 * Checks the text given for a Windows error code: the system's wording without its ending, a fixed
 * sentence for zero, and the decimal number where the system has none. The stripping is also
 * tested alone on fixed strings.
 */
#include "error_text.h"

#include <cwchar>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(WindowsErrorText, IsTheSystemTextWithoutItsLineEnd)
{
    // The wording is the system's own (Windows and Wine differ); the line
    // end and closing full stop it comes with must be gone.
    for (const DWORD code : {ERROR_INVALID_HANDLE, ERROR_ACCESS_DENIED, ERROR_INVALID_PARAMETER}) {
        const std::string reason = windows_error_text(code);
        // Must stop the test on failure, because back() on an empty string is undefined.
        ASSERT_GT(reason.size(), 3u) << code;
        // The numbered fallback would pass the ending checks too, so it is ruled out here.
        EXPECT_EQ(reason.find("Windows error"), std::string::npos) << reason;
        const char last = reason.back();
        EXPECT_TRUE(last != '.' && last != ' ' && last != '\r' && last != '\n') << reason;
    }
}

TEST(WindowsErrorText, LosesItsClosingStopInAnyWritingSystem)
{
    const struct {
        const wchar_t* text;
        const wchar_t* kept;
    } cases[] = {
        {L"The parameter is incorrect.\r\n", L"The parameter is incorrect"},
        {L"\u30d1\u30e9\u30e1\u30fc\u30bf\u30fc\u304c\u9593\u9055\u3063\u3066\u3044\u307e\u3059\u3002\r\n",
         L"\u30d1\u30e9\u30e1\u30fc\u30bf\u30fc\u304c\u9593\u9055\u3063\u3066\u3044\u307e\u3059"},
        {L"\u092a\u0948\u0930\u093e\u092e\u0940\u091f\u0930 \u0917\u0932\u0924 \u0939\u0948\u0964 ", L"\u092a\u0948\u0930\u093e\u092e\u0940\u091f\u0930 \u0917\u0932\u0924 \u0939\u0948"},
        {L"Falscher Parameter", L"Falscher Parameter"},
        // Only the one closing stop goes: an ellipsis keeps the rest.
        {L"Wait...\r\n", L"Wait.."},
        {L" \r\n", L""},
    };
    for (const auto& c : cases) {
        // The result is a length, not a terminated string: the 9 characters of "Wait...\r\n" give
        // 6, without the line end and one stop.
        const DWORD kept = without_closing_stop(c.text, static_cast<DWORD>(std::wcslen(c.text)));
        EXPECT_EQ(std::wstring(c.text, kept), c.kept);
    }
}

TEST(WindowsErrorText, SaysSoWhenTheSystemGaveNone)
{
    EXPECT_STREQ(windows_error_text(0), "the display refused it and gave no reason");
}

TEST(WindowsErrorText, NamesACodeTheSystemHasNoTextFor)
{
    // Bit 29 marks application-defined codes, which the system's own never set; 0x2000BEEF is
    // 536919791 in decimal.
    EXPECT_STREQ(windows_error_text(0x2000BEEF), "Windows error 536919791");
}

}  // namespace
