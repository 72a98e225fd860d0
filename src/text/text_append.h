#pragma once

// Text built piece by piece in a buffer of the caller's: no formatter, so
// the Windows exe stays small. `out` holds NUL-ended text within `room`
// bytes; what does not fit is cut.

#include <cstddef>

void append_text(char* out, std::size_t room, const char* text);
void append_number(char* out, std::size_t room, unsigned long number);
