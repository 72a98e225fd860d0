#pragma once

// Text built piece by piece in a buffer of the caller's: no formatter, so
// the Windows exe stays small. `out` holds NUL-ended text within `room`
// bytes; what does not fit is cut.

#include <cstddef>

void append_text(char* out, std::size_t room, const char* text);
void append_number(char* out, std::size_t room, unsigned long number);

// `value` hundredths with two decimals: 80 as "0.80".
void append_hundredths(char* out, std::size_t room, unsigned value);

// In lower-case hexadecimal with "0x" before it: "0x3e".
void append_hex(char* out, std::size_t room, unsigned long number);
