#pragma once

#include <cstdio>

#include "command_line.h"

// Resets the gamma ramp of every target (the monitors chosen on the
// command line, or all) to the identity, or with --calibration to each
// one's calibration (the identity where its profile has none), announcing
// each step on `out`. Returns the process exit status: 0 when every target
// took its ramp, 1 (with one line on `err` saying why) when one did not,
// 2 for a chosen name that is no monitor's.
int run_gamma_reset(std::FILE* out, std::FILE* err, const CommandLine& command_line);

// The reset's first line, "Attempting to reset gamma ramp", and the rest
// of the reset after it, for a command that begins with that line and
// does more first: the same steps and lines, and with
// `tell_what_colours` false, none on what else colours the screen, which
// that command tells itself.
extern const char reset_announcement[];
int reset_announced(std::FILE* out, std::FILE* err, const CommandLine& command_line, bool tell_what_colours);
