#include "letter_case.h"

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Past the part of `text` that `prefix` matches; null where they differ
// before the prefix ends.
const char* past_prefix(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (lower(*text) != lower(*prefix))
            return nullptr;
    return text;
}

}  // namespace

bool same_ignoring_case(const char* a, const char* b)
{
    const char* rest = past_prefix(a, b);
    return rest && !*rest;
}

bool starts_ignoring_case(const char* text, const char* prefix)
{
    return past_prefix(text, prefix) != nullptr;
}
