#pragma once

// UTF-8 as the program reads text from outside: a monitor's name, a
// profile's description.

// The code point that starts at `at`, and in `length` how many bytes it
// takes; a byte that starts no valid sequence (cut short, overlong, a
// surrogate, past U+10FFFF) stands for itself, as U+FFFD. `at` is ended
// with a NUL, which ends any sequence.
unsigned read_code_point(const unsigned char* at, int& length);
