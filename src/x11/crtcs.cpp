#include "crtcs.h"

#include <cstdio>

#include "failure.h"

void describe_screen_of(const Crtcs& crtcs, int i, char* out, std::size_t room)
{
    // Several screens are touched only when DISPLAY names none, so the
    // screen's own name is the display's with its number.
    if (crtcs.several_screens)
        std::snprintf(out, room, " on %s.%d", shown_display(), crtcs.crtc(i).screen);
    else if (room > 0)
        out[0] = '\0';
}

void describe_crtc(const Crtcs& crtcs, int i, const char* detail, char* out, std::size_t room)
{
    char screen[128];
    describe_screen_of(crtcs, i, screen, sizeof screen);
    const char* names = crtcs.crtc(i).names.text;
    const unsigned id = crtcs.crtc(i).id;
    if (*names)
        std::snprintf(out, room, "%s%s (CRTC 0x%x%s%s)", names, screen, id, detail ? ", " : "",
                      detail ? detail : "");
    else if (detail)
        std::snprintf(out, room, "CRTC 0x%x%s (%s)", id, screen, detail);
    else
        std::snprintf(out, room, "CRTC 0x%x%s", id, screen);
}
