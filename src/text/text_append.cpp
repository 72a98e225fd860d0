/*
 * Each append finds the end of the text already in the buffer, so the buffer must hold a NUL-ended
 * string before the first call. Numbers are built as digits and go through append_text, which does
 * the cutting.
 */
#include "text_append.h"

#include <cstring>

void append_text(char* out, std::size_t room, const char* text)
{
    std::size_t at = std::strlen(out);
    while (*text && at + 1 < room)
        out[at++] = *text++;
    out[at] = '\0';
}

namespace {

void append_in_base(char* out, std::size_t room, unsigned long number, unsigned base)
{
    // Written from the last digit back.
    char digits[24];
    char* first = digits + sizeof digits;
    *--first = '\0';
    // Runs at least once, so 0 gives "0".
    do {
        *--first = "0123456789abcdef"[number % base];
        number /= base;
    } while (number);
    append_text(out, room, first);
}

}  // namespace

void append_number(char* out, std::size_t room, unsigned long number)
{
    append_in_base(out, room, number, 10);
}

void append_hundredths(char* out, std::size_t room, unsigned value)
{
    append_number(out, room, value / 100);
    // The padding zero makes 105 read "1.05", not "1.5".
    append_text(out, room, value % 100 < 10 ? ".0" : ".");
    append_number(out, room, value % 100);
}

void append_hex(char* out, std::size_t room, unsigned long number)
{
    append_text(out, room, "0x");
    append_in_base(out, room, number, 16);
}
