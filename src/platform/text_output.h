#pragma once

// Text that may hold more than ASCII (the system's reason in the user's
// language, a monitor's name) written so that its reader sees it right.
// One file a platform: windows/text_output.cpp, x11/text_output.cpp.

#include <cstdio>

// Writes UTF-8 `text` to `stream`. On Windows a console gets it through
// WriteConsoleW; a file or pipe gets it in the console's output code page
// (the ANSI code page when there is no console), what its reader expects
// there. Elsewhere it goes as it is.
void write_text(std::FILE* stream, const char* text);

// The same, as one line: the text and its line end.
inline void write_text_line(std::FILE* stream, const char* text)
{
    write_text(stream, text);
    std::fputs("\n", stream);
}
