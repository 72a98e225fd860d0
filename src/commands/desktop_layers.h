#pragma once

// What a Linux desktop keeps of the colours itself (its night light,
// hyprsunset), as the check and a reset under a Wayland compositor say it.

#include <cstddef>

#include "colour_layers.h"
#include "display.h"

struct DesktopLayers {
    ColourLayer night_light;  // the desktop's; not said where no desktop answered
    const char* desktop;      // "GNOME", "KDE"; null where none answered
    ColourLayer hyprsunset;   // not said where it has no socket
};

void read_desktop_layers(const DesktopColours& colours, DesktopLayers& layers);

// Appends to a monitor's line, whose ramp is not as it should be, that the
// desktop's night light, being on, sets it: "; Night Light (GNOME) is on
// (3500 K) and sets this ramp: switch it off ...". Nothing where it is not on.
void describe_desktop_on_monitor(const DesktopLayers& layers, char* line, std::size_t room);

// Where the compositor owns gamma, a monitor chosen by name is refused as
// the command line's mistake: there are no monitors to choose from.
void refuse_choice_under_compositor(Failure& failure, const char* const* names, int count);
