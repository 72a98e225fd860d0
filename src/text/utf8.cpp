/*
 * Decodes one UTF-8 sequence, taking six bits from each following byte; length stays 1 until every
 * check has passed.
 */
#include "utf8.h"

unsigned read_code_point(const unsigned char* at, int& length)
{
    const unsigned first = at[0];
    int follow = first >= 0xf0 && first < 0xf5 ? 3 : first >= 0xe0 ? 2 : first >= 0xc2 ? 1 : -1;
    if (first < 0xc2 || first >= 0xf5)
        follow = -1;
    length = 1;
    if (follow < 0)
        return 0xfffd;
    unsigned point = first & (0x3fu >> follow);
    for (int i = 1; i <= follow; ++i) {
        if ((at[i] & 0xc0) != 0x80)
            return 0xfffd;
        point = point << 6 | (at[i] & 0x3fu);
    }
    static constexpr unsigned least[] = {0, 0x80, 0x800, 0x10000};
    // The bytes E0 80 80 decode to 0, below the 0x800 three bytes need, so they are refused.
    if (point < least[follow] || (point >= 0xd800 && point < 0xe000) || point > 0x10ffff)
        return 0xfffd;
    length = follow + 1;
    return point;
}
