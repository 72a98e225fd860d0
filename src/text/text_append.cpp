#include "text_append.h"

#include <cstring>

void append_text(char* out, std::size_t room, const char* text)
{
    std::size_t at = std::strlen(out);
    while (*text && at + 1 < room)
        out[at++] = *text++;
    out[at] = '\0';
}

void append_number(char* out, std::size_t room, unsigned long number)
{
    // Written from the last digit back.
    char digits[24];
    char* first = digits + sizeof digits;
    *--first = '\0';
    do {
        *--first = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number);
    append_text(out, room, first);
}
