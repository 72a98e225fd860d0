#pragma once

#include <cstddef>

// Text from outside the process (a display name, the X server's reason) made
// safe to show on a terminal, in `out` of `room` bytes: printable ASCII
// stays, every other byte becomes '?', white space and line ends around it go,
// and text too long for `room` is cut and ends in "...". `out` is always
// ended with a NUL.
void make_shown(const char* text, std::size_t length, char* out, std::size_t room);

// A name from the system or a profile (a monitor's, a profile's
// description) as people read it, in `out` of `room` bytes: UTF-8 kept
// whole, every control character and every byte that is no UTF-8 shown as
// '?', cut at a whole character. `out` is always ended with a NUL.
void make_shown_name(const char* text, std::size_t length, char* out, std::size_t room);
