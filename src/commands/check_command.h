#pragma once

#include <cstdio>

#include "command_line.h"

// Reads the gamma ramp of every target that a reset would touch (the
// monitors chosen on the command line, or all), changing
// nothing, and writes one line for each on `out`: its name, its ramp size
// and how the ramp stands against the identity; CRTCs that drive nothing
// share one line at the end, then what else colours the screen. Where the
// Wayland compositor owns gamma, there are no monitors' lines: only what
// the desktop tells. Returns the process exit status, as cmp and diff
// have it: 0 when every monitor that shows a picture holds a ramp that
// looks neutral (the identity or near it), 1 when one does not, 2 (with
// one line on `err` saying why) when the ramps could not be read, or under
// a compositor no desktop told its colours and nothing was found, and 3
// when the ramps are neutral but something else colours the screen.
// With --json, `out` gets one JSON document instead of the lines
// (check_json.h), also when the ramps could not be read.
int run_gamma_check(std::FILE* out, std::FILE* err, const CommandLine& command_line);
