#include "text_output.h"

#include <io.h>
#include <windows.h>

void write_text(std::FILE* stream, const char* text)
{
    // Kept out of the stack frame, which stays under a page (see the
    // build's stack-probe note); one thread writes.
    static WCHAR wide[1024];
    const int count = MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, sizeof wide / sizeof wide[0]);
    if (count <= 1) {
        std::fputs(text, stream);
        return;
    }
    // What the stream holds goes first, so that the text stands where it
    // was written.
    std::fflush(stream);
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode, written;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        WriteConsoleW(handle, wide, DWORD(count - 1), &written, nullptr);
        return;
    }
    const UINT console_page = GetConsoleOutputCP();
    static char bytes[2048];
    const int length = WideCharToMultiByte(console_page ? console_page : CP_ACP, 0, wide, -1, bytes,
                                           sizeof bytes, nullptr, nullptr);
    std::fputs(length > 0 ? bytes : text, stream);
}
