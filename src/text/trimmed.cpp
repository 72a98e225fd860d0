/*
 * Narrows the range from both ends without changing the text; all-blank text ends with length 0.
 */
#include "trimmed.h"

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

const char* trimmed(const char* text, std::size_t& length)
{
    while (length > 0 && is_blank(*text))
        ++text, --length;
    while (length > 0 && is_blank(text[length - 1]))
        --length;
    return text;
}
