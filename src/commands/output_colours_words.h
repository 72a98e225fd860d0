#pragma once

// What a monitor's outputs set past its ramp (RandR's "Broadcast RGB" and
// colour matrix), in a check's words and with its undo.

#include <cstddef>
#include <cstdio>

#include "display.h"

// "; Broadcast RGB is \"Limited 16:235\", which washes colours out: xrandr
// --output DP-1 --set \"Broadcast RGB\" Full", and the like for a colour
// matrix; nothing where the outputs set neither.
void describe_output_colours(const GammaTarget& target, char* line, std::size_t room);

// The document's "output_properties": an entry for each property that
// colours a monitor past its ramp; null where the platform has none
// (`list` null, as on Windows).
void write_output_colours_json(std::FILE* out, const TargetList* list);
