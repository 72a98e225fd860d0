#pragma once

#include <cstddef>

// Text from outside the process (a display name, the X server's reason) made
// safe to show on a terminal, in `out` of `room` bytes: printable ASCII
// stays, every other byte becomes '?', white space and line ends around it go,
// and text too long for `room` is cut and ends in "...". `out` is always
// ended with a NUL.
void make_shown(const char* text, std::size_t length, char* out, std::size_t room);
