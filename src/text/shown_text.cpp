#include "shown_text.h"

void make_shown(const char* text, std::size_t length, char* out, std::size_t room)
{
    if (room == 0)
        return;
    const auto blank = [](char c) { return c == '\n' || c == '\r' || c == ' ' || c == '\t'; };
    while (length > 0 && blank(*text))
        ++text, --length;
    while (length > 0 && blank(text[length - 1]))
        --length;
    const bool cut = length > room - 1;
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
