#include "crtcs.h"

#include <cstdio>

void describe_crtc(const Crtcs& crtcs, int i, const char* detail, char* out, std::size_t room)
{
    const char* names = crtcs.names.get()[i].text;
    const unsigned id = crtcs.ids.get()[i];
    if (*names)
        std::snprintf(out, room, "%s (CRTC 0x%x%s%s)", names, id, detail ? ", " : "",
                      detail ? detail : "");
    else if (detail)
        std::snprintf(out, room, "CRTC 0x%x (%s)", id, detail);
    else
        std::snprintf(out, room, "CRTC 0x%x", id);
}
