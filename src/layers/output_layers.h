#pragma once

// What a monitor's outputs set past its ramp (RandR's "Broadcast RGB" and
// colour matrix): on the monitor's line in a check's words, and as layers
// of that monitor, each with its undo.

#include <cstddef>

#include "colour_layer.h"
#include "display.h"

// "; Broadcast RGB is \"Limited 16:235\", which washes colours out: xrandr
// --output DP-1 --set \"Broadcast RGB\" Full", and the like for a colour
// matrix; nothing where the outputs set neither.
void describe_output_colours(const GammaTarget& target, char* line, std::size_t room);

// A layer for each property that colours a monitor past its ramp, not said
// on a line of its own: the monitor's line says it.
void add_output_layers(const TargetList& list, LayerList& layers);
