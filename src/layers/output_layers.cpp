#include "output_layers.h"

#include <cstring>
#include <initializer_list>

#include "text_append.h"

// Windows' displays have no such properties: the exe carries none of
// these words.
#ifdef _WIN32
void describe_output_colours(const GammaTarget&, char*, std::size_t) {}

void add_output_layers(const TargetList&, LayerList&) {}
#else

namespace {

// Appends `word` as the shell reads it back unchanged: as it is where it
// holds nothing the shell treats specially, else in single quotes. False
// where it does not fit whole, for a cut quote is no command.
bool append_shell_word(char* out, std::size_t room, const char* word)
{
    const std::size_t used = std::strlen(out);
    char* at = out + used;
    std::size_t left = room - used;
    const auto put = [&](char c) {
        if (left < 2)
            return false;
        *at++ = c;
        *at = '\0';
        --left;
        return true;
    };
    const bool plain = *word && word[std::strspn(word, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                       "0123456789-_.:/+=@,%")] == '\0';
    bool fits = plain || put('\'');
    for (const char* c = word; fits && *c; ++c)
        fits = *c == '\'' && !plain ? put('\'') && put('\\') && put('\'') && put('\'') : put(*c);
    fits = fits && (plain || put('\''));
    if (!fits)
        out[used] = '\0';
    return fits;
}

// The command that undoes it: Broadcast RGB's, or with `matrix` the
// colour matrix's. Where the output's name cannot be given whole, what to
// do in words.
void output_colour_undo(const GammaTarget& target, bool matrix, char* out, std::size_t room)
{
    out[0] = '\0';
    append_text(out, room, "xrandr --output ");
    if (!append_shell_word(out, room, target.monitor)) {
        out[0] = '\0';
        append_text(out, room, matrix ? "set the output's CTM to the identity with xrandr"
                                      : "set the output's \"Broadcast RGB\" to Full with xrandr");
        return;
    }
    // The identity as the kernel's S31.32 numbers, each the low half, then
    // the high.
    append_text(out, room, matrix ? " --set CTM 0,1,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,1" : " --set \"Broadcast RGB\" Full");
}

}  // namespace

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

void add_output_layers(const TargetList& list, LayerList& layers)
{
    for (int i = 0; i < list.count; ++i) {
        const GammaTarget& target = list.targets[i];
        for (const bool matrix : {false, true}) {
            if (!target.drives_monitor || !(matrix ? target.colour_matrix : target.broadcast_rgb != nullptr))
                continue;
            ColourLayer* layer = add_layer(layers, LayerKind::output_property, matrix ? "CTM" : "Broadcast RGB");
            if (!layer)
                return;
            layer->monitor = target.monitor;
            layer->state = LayerState::set;
            layer->colours = true;
            if (matrix) {
                append_text(layer->detail, sizeof layer->detail, "a colour matrix other than the identity");
            } else {
                append_text(layer->detail, sizeof layer->detail, target.broadcast_rgb);
                append_text(layer->detail, sizeof layer->detail, ", which washes colours out");
            }
            output_colour_undo(target, matrix, layer->undo, sizeof layer->undo);
        }
    }
}
#endif
