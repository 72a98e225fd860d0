#pragma once

#include <cstddef>

// A name as a person typed it, without the spaces, tabs and line ends
// around it (a name pasted from a list often brings one): where it
// starts, and in `length` how long it is.
const char* trimmed(const char* text, std::size_t& length);
