#include "error_text.h"

namespace {

bool ends_a_sentence(WCHAR c)
{
    // Latin, ideographic, fullwidth, halfwidth, Devanagari, Arabic, Ethiopic.
    static constexpr WCHAR stops[] = {L'.', L'\u3002', L'\uff0e', L'\uff61', L'\u0964', L'\u06d4', L'\u1362'};
    for (const WCHAR stop : stops)
        if (c == stop)
            return true;
    return false;
}

bool is_blank(WCHAR c)
{
    return c == L'\n' || c == L'\r' || c == L' ' || c == L'\t' || c == L'\u3000';
}

}  // namespace

DWORD without_closing_stop(const WCHAR* text, DWORD length)
{
    while (length > 0 && is_blank(text[length - 1]))
        --length;
    if (length > 0 && ends_a_sentence(text[length - 1]))
        --length;
    while (length > 0 && is_blank(text[length - 1]))
        --length;
    return length;
}

const char* windows_error_text(DWORD code)
{
    if (code == 0)
        return "the display refused it and gave no reason";
    // Asked as UTF-16: the ANSI text would lose what its code page cannot
    // hold, and be shown wrongly in a console of another code page.
    WCHAR wide[256];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, wide, sizeof wide / sizeof wide[0], nullptr);
    // System texts end in ".\r\n" or its like; the caller ends the line.
    length = without_closing_stop(wide, length);
    static char text[768];
    const int bytes = length ? WideCharToMultiByte(CP_UTF8, 0, wide, int(length), text,
                                                   sizeof text - 1, nullptr, nullptr)
                             : 0;
    if (bytes <= 0)
        wsprintfA(text, "Windows error %lu", code);
    else
        text[bytes] = '\0';
    return text;
}
