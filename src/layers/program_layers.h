#pragma once

// The programs known to set gamma ramps again and again (night-light tools
// in their continuous mode), by their executables' names on this platform,
// and the layers of those found running.

#include "colour_layer.h"
#include "display.h"

extern const char* const ramp_programs[];
extern const int ramp_program_count;

// A layer for each program found, running: on X11 and Windows it keeps
// setting the ramp, so a reset will not last; where the compositor owns
// gamma (`compositor`), it may hold the compositor's gamma control, which
// the compositor does not tell.
void add_program_layers(const ProgramList& programs, bool compositor, LayerList& list);
