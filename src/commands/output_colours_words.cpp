#include "output_colours_words.h"

#include "text_append.h"

// Windows' displays have no such properties: the exe carries none of
// these words.
#ifdef _WIN32
void output_colour_undo(const GammaTarget&, bool, char* out, std::size_t)
{
    out[0] = '\0';
}

void describe_output_colours(const GammaTarget&, char*, std::size_t) {}
#else

void output_colour_undo(const GammaTarget& target, bool matrix, char* out, std::size_t room)
{
    out[0] = '\0';
    append_text(out, room, "xrandr --output ");
    append_text(out, room, target.monitor);
    // The identity as the kernel's S31.32 numbers, each the low half, then
    // the high.
    append_text(out, room, matrix ? " --set CTM 0,1,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,1" : " --set \"Broadcast RGB\" Full");
}

void describe_output_colours(const GammaTarget& target, char* line, std::size_t room)
{
    char undo[160];
    if (target.broadcast_rgb) {
        append_text(line, room, "; Broadcast RGB is \"");
        append_text(line, room, target.broadcast_rgb);
        append_text(line, room, "\", which washes colours out: ");
        output_colour_undo(target, false, undo, sizeof undo);
        append_text(line, room, undo);
    }
    if (target.colour_matrix) {
        append_text(line, room, "; a colour matrix (CTM) is set past the ramp: ");
        output_colour_undo(target, true, undo, sizeof undo);
        append_text(line, room, undo);
    }
}
#endif
