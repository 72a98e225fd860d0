#pragma once

// ASCII letters compared without their case, as Windows users type
// options and device names.

// Whether `a` and `b` are the same text but for the case of letters.
bool same_ignoring_case(const char* a, const char* b);

// Whether `text` begins with `prefix` but for the case of letters.
bool starts_ignoring_case(const char* text, const char* prefix);
