// On Windows GetDC, SetDeviceGammaRamp and ReleaseDC are the system's own;
// this file only turns the system's last error into words.

#include "display.h"

namespace {

char failure_text[256];

}  // namespace

const char* display_failure_reason()
{
    const DWORD code = GetLastError();
    if (code == 0)
        return "the display refused it and gave no reason";
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, failure_text, sizeof failure_text, nullptr);
    // System texts end in ".\r\n"; the caller ends the line itself.
    while (length > 0 && (failure_text[length - 1] == '\n' || failure_text[length - 1] == '\r' ||
                          failure_text[length - 1] == '.' || failure_text[length - 1] == ' '))
        --length;
    if (length == 0)
        wsprintfA(failure_text, "Windows error %lu", code);
    else
        failure_text[length] = '\0';
    return failure_text;
}
