/*
 * Formats an error code into one static buffer, trimming the system's line end and falling back to
 * the bare number.
 */
#include "windows_error.h"

const char* windows_error_text(DWORD code)
{
    if (code == 0)
        return "the display refused it and gave no reason";
    static char text[256];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, text, sizeof text, nullptr);
    // System texts end in ".\r\n"; the caller ends the line itself.
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                          text[length - 1] == '.' || text[length - 1] == ' '))
        --length;
    // Zero when the system gave no text for the code, or trimming took it all.
    if (length == 0)
        wsprintfA(text, "Windows error %lu", code);
    else
        text[length] = '\0';
    return text;
}
