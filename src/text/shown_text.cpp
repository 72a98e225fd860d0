/*
 * Copies outside text into a bounded buffer, with '?' in place of what should not reach a
 * terminal. One function works byte by byte and marks a cut with dots; the other decodes UTF-8 and
 * stops before a character that does not fit. Both write nothing when room is 0.
 */
#include "shown_text.h"

#include "trimmed.h"
#include "utf8.h"

void make_shown(const char* text, std::size_t length, char* out, std::size_t room)
{
    if (room == 0)
        return;
    // Shortens length too, so it must come before the cut is decided.
    text = trimmed(text, length);
    const bool cut = length > room - 1;
    // Leaves four bytes for the dots and the NUL: with room 8, ten characters keep four.
    const std::size_t kept = cut ? (room > 4 ? room - 4 : 0) : length;
    std::size_t at = 0;
    for (; at < kept; ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        out[at] = c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    if (cut)
        for (int dot = 0; dot < 3 && at < room - 1; ++dot)
            out[at++] = '.';
    out[at] = '\0';
}

void make_shown_name(const char* text, std::size_t length, char* out, std::size_t room)
{
    if (room == 0)
        return;
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    std::size_t used = 0;
    for (std::size_t read = 0; read < length && at[read];) {
        int bytes = 1;
        const unsigned point = at[read] < 0x80 ? at[read] : read_code_point(at + read, bytes);
        // A sequence cut by `length` is bytes that are no UTF-8.
        const bool whole = read + std::size_t(bytes) <= length && !(point == 0xfffd && bytes == 1);
        const bool control = point < 0x20 || point == 0x7f || (point >= 0x80 && point <= 0x9f);
        const bool shown = whole && !control;
        if (used + (shown ? std::size_t(bytes) : 1) >= room)
            break;
        if (shown)
            for (int i = 0; i < bytes; ++i)
                out[used++] = static_cast<char>(at[read + std::size_t(i)]);
        else
            out[used++] = '?';
        // After an invalid sequence only one byte is passed, so the bytes behind it are judged
        // afresh.
        read += whole ? std::size_t(bytes) : 1;
    }
    out[used] = '\0';
}
