#include "error_text.h"

const char* windows_error_text(DWORD code)
{
    if (code == 0)
        return "the display refused it and gave no reason";
    // Asked as UTF-16: the ANSI text would lose what its code page cannot
    // hold, and be shown wrongly in a console of another code page.
    WCHAR wide[256];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, wide, sizeof wide / sizeof wide[0], nullptr);
    // System texts end in ".\r\n"; the caller ends the line itself.
    while (length > 0 && (wide[length - 1] == '\n' || wide[length - 1] == '\r' ||
                          wide[length - 1] == '.' || wide[length - 1] == ' '))
        --length;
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
