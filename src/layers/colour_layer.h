#pragma once

// What colours the screen beside the ramps, one record for every kind and
// platform: a night light (Windows', a desktop's, hyprsunset), the colour
// filters, whether calibrations are loaded, an output's property, a
// program that sets the ramps again. Each is made from what its platform
// read (layers of their own for each kind), said by the check in one loop
// and written to its document by one writer.

#include <cstddef>
#include <cstdio>

enum class LayerKind { night_light, colour_filter, calibration_loading, output_property, program };

// One list of states for every kind, on every platform.
enum class LayerState {
    cannot_be_told,
    on,
    on_by_schedule,          // on now, because its schedule is in its hours
    on_a_schedule_off_now,   // switched on, its schedule outside its hours
    off,
    off_until_tomorrow,      // switched off for the rest of the day
    suspended,               // a program holds it off for as long as it runs
    changing,                // fading, on its way to `detail`'s temperature
    running,                 // a program that sets the ramps, or may
    set,                     // an output's property, set other than neutral
};

// The way its owner offers to switch it off for now, which gamma-reset
// --all takes: gsd-color's switch for today, KWin's shortcut that toggles
// its suspension, hyprsunset's identity, a program's own toggle
// (SIGUSR1). None where there is no such way, or it would do nothing.
enum class SwitchWay { none, gnome_for_today, kde_shortcut, hyprsunset_identity, program_toggle };

// Every field is zero until it is told: a list of them takes no room in
// the Windows exe's file.
struct ColourLayer {
    LayerKind kind = LayerKind::night_light;
    const char* name = nullptr;     // "Night light", "Night Light (GNOME)", "redshift", "Broadcast RGB"
    const char* monitor = nullptr;  // the one monitor it colours; null: every monitor
    unsigned long process_id = 0;   // a program's; 0 for every other kind
    LayerState state = LayerState::cannot_be_told;
    char detail[128] = "";          // "2790 K, 01:15 to 00:00"; empty where there is nothing to add
    char undo[400] = "";            // in words; empty where there is nothing to undo
    // The command that brings it back where it is switched off for now (off
    // until tomorrow, suspended, a program's tint toggled off); else empty.
    char resume[240] = "";
    SwitchWay way = SwitchWay::none;
    bool colours = false;           // it colours the screen now, or a program may, and a reset does not change it
    bool said = false;              // the check gives it a line of its own
};

inline constexpr int max_layers = 32;

struct LayerList {
    ColourLayer layers[max_layers];
    int count = 0;
};

// A new record at the end of the list, of that kind and name; null where
// the list is full.
ColourLayer* add_layer(LayerList& list, LayerKind kind, const char* name);

// The state as the check's words and its document give it: "on",
// "on a schedule, off now", "cannot be told".
const char* layer_state_name(LayerState state);

// "Night light: on (2790 K, 01:15 to 00:00): switch it off ...", a
// program's name with its process: "redshift (process 4242): running ...".
void describe_layer(const ColourLayer& layer, char* line, std::size_t room);

// "redshift (process 4242)", "Night light": the layer as its lines name it.
void append_layer_name(const ColourLayer& layer, char* line, std::size_t room);

// " (2790 K, 01:15 to 00:00)", the layer's detail as its line gives it;
// nothing where it has none.
void append_layer_detail(const ColourLayer& layer, char* line, std::size_t room);

// ": to resume it, run: COMMAND" (after an undo, "; to resume ..."),
// where the layer has a resume command; nothing otherwise.
void append_layer_resume(const ColourLayer& layer, char* line, std::size_t room);

// The document's "layers": a list of every record, in the list's order.
void write_json_layers(std::FILE* out, const LayerList& list);
