/*
 * Keeps the list of things that colour the screen and turns its records into text. A record starts
 * blank in add_layer, and its caller fills in the rest through the returned pointer. From then on
 * the functions here only read it: describe_layer joins the append functions into one line, while
 * write_json_layers puts the same fields into a JSON array. Both take the state's wording from
 * layer_state_name, so the two outputs agree.
 */
#include "colour_layer.h"

#include "json_text.h"
#include "text_append.h"

ColourLayer* add_layer(LayerList& list, LayerKind kind, const char* name)
{
    if (list.count == max_layers)
        return nullptr;
    // The records sit in the list itself, so the pointer given back stays good as more are added,
    // but only as long as the list lives.
    ColourLayer& layer = list.layers[list.count++];
    layer = {};
    layer.kind = kind;
    // Only the pointer is kept: the name's text must outlive the list.
    layer.name = name;
    return &layer;
}

const char* layer_state_name(LayerState state)
{
    // In LayerState's order.
    static constexpr const char* names[] = {"cannot be told", "on",       "on by its schedule", "on a schedule, off now",
                                            "off",            "off until tomorrow", "suspended",   "changing",
                                            "running",        "set"};
    // The state's number is the index, so `suspended`, the seventh state, picks names[6]; a state
    // added to the enum needs its words at the same place here.
    return names[int(state)];
}

void append_layer_detail(const ColourLayer& layer, char* line, std::size_t room)
{
    if (!layer.detail[0])
        return;
    append_text(line, room, " (");
    append_text(line, room, layer.detail);
    append_text(line, room, ")");
}

void append_layer_name(const ColourLayer& layer, char* line, std::size_t room)
{
    append_text(line, room, layer.name);
    if (!layer.process_id)
        return;
    append_text(line, room, " (process ");
    append_number(line, room, layer.process_id);
    append_text(line, room, ")");
}

void describe_layer(const ColourLayer& layer, char* line, std::size_t room)
{
    // The appends continue from the text already in `line`, so it must start out empty.
    line[0] = '\0';
    append_layer_name(layer, line, room);
    append_text(line, room, ": ");
    append_text(line, room, layer_state_name(layer.state));
    append_layer_detail(layer, line, room);
    if (layer.undo[0]) {
        append_text(line, room, ": ");
        append_text(line, room, layer.undo);
    }
    append_layer_resume(layer, line, room);
}

void append_layer_resume(const ColourLayer& layer, char* line, std::size_t room)
{
    if (!layer.resume[0])
        return;
    // The separator relies on describe_layer having written the undo just before: a colon opens
    // the first instruction, a semicolon adds a second.
    append_text(line, room, layer.undo[0] ? "; to resume it, run: " : ": to resume it, run: ");
    append_text(line, room, layer.resume);
}

void write_json_layers(std::FILE* out, const LayerList& list)
{
    // Indexed by LayerKind, so it must keep that enum's order.
    static constexpr const char* kinds[] = {"night light", "colour filter", "calibration loading",
                                            "output property", "program"};
    std::fputs("[", out);
    for (int i = 0; i < list.count; ++i) {
        const ColourLayer& layer = list.layers[i];
        // The comma goes before every record but the first, so none trails, and an empty list
        // gives "[]".
        std::fputs(i ? ",\n  " : "\n  ", out);
        open_json_object(out, "kind");
        write_json_string(out, kinds[int(layer.kind)]);
        write_json_key(out, "name");
        write_json_string(out, layer.name);
        write_json_key(out, "monitor");
        write_json_string_or_null(out, layer.monitor);
        write_json_key(out, "process_id");
        if (layer.process_id) {
            char number[24] = "";
            append_number(number, sizeof number, layer.process_id);
            std::fputs(number, out);
        } else {
            std::fputs("null", out);
        }
        write_json_key(out, "state");
        write_json_string(out, layer_state_name(layer.state));
        write_json_key(out, "detail");
        // An empty text is written as null, not as "".
        write_json_string_or_null(out, layer.detail[0] ? layer.detail : nullptr);
        write_json_key(out, "undo");
        write_json_string_or_null(out, layer.undo[0] ? layer.undo : nullptr);
        write_json_key(out, "resume");
        write_json_string_or_null(out, layer.resume[0] ? layer.resume : nullptr);
        write_json_key(out, "colours");
        std::fputs(layer.colours ? "true}" : "false}", out);
    }
    std::fputs("]", out);
}
