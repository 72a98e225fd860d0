#pragma once

// The programs known to set gamma ramps again and again (night-light tools
// in their continuous mode), by their executables' names on this platform,
// and the layers of those found running.

#include "colour_layer.h"
#include "display.h"

extern const char* const ramp_programs[];
extern const int ramp_program_count;

// A layer for each program found, running: on X11 and Windows, where a
// monitor's ramp is off (`ramps_off`), it keeps setting the ramp, so a
// reset will not last, and where none is, its tint is off now; where the
// compositor owns gamma (`compositor`), it may hold the compositor's
// gamma control, which the compositor does not tell. redshift and
// gammastep in their continuous mode have their own toggle: the way to
// switch a tint off that shows on the ramps, and to resume one that does
// not.
void add_program_layers(const ProgramList& programs, bool compositor, bool ramps_off, LayerList& list);

// A gamma-reset --keep that holds this display, where one runs: a layer
// of its own, said, that colours nothing but puts back any ramp another
// program loads (a user whose xrandr --gamma vanishes learns why).
void add_keep_layer(const RunningKeep& keep, LayerList& list);
