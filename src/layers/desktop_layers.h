#pragma once

// What a Linux desktop keeps of the colours itself (its night light,
// hyprsunset), as layers of the check and of a reset under a Wayland
// compositor.

#include <cstddef>

#include "colour_layer.h"
#include "display.h"

// The desktop's records in the list: null where there is none.
struct DesktopLayers {
    ColourLayer* night_light = nullptr;  // the desktop's, or why the bus could not be asked
    ColourLayer* hyprsunset = nullptr;
    const char* desktop = nullptr;       // "GNOME", "KDE"; null where none answered
};

// Adds them as `colours` tell them. A bus that could not be asked is a
// night light that cannot be told, but with no session bus at all on X11
// (not `compositor`) no desktop that keeps one runs: nothing is added.
DesktopLayers add_desktop_layers(const DesktopColours& colours, bool compositor, LayerList& list);

// Appends to a monitor's line, whose ramp is not as it should be, that the
// desktop's night light, being on, sets it: "; Night Light (GNOME) is on
// (3500 K) and sets this ramp: switch it off ...". Nothing where it is not on.
void describe_desktop_on_monitor(const DesktopLayers& layers, char* line, std::size_t room);

// The commands that bring hyprsunset back from its identity at gamma
// 100 %, given its gamma before: "hyprctl hyprsunset identity false;
// hyprctl hyprsunset gamma 80".
void describe_hyprsunset_resume(int gamma, char* out, std::size_t room);

// Where the compositor owns gamma, a monitor chosen by name is refused as
// the command line's mistake: there are no monitors to choose from.
void refuse_choice_under_compositor(Failure& failure, const char* const* names, int count);
