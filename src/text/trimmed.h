#pragma once

#include <cstddef>

// Text without the spaces, tabs and line ends around it (a name pasted
// from a list often brings one, a server's reason ends in a line end):
// `length` is the text's on the way in and the trimmed text's on the way
// out; gives where the trimmed text starts.
const char* trimmed(const char* text, std::size_t& length);
