#pragma once

#include <cstdio>

#include "command_line.h"
#include "display.h"
#include "resampled_ramps.h"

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

// The table each target is to hold, in `tables`: the identity at its
// size, or with calibrations its profile's curve, each made once; null for
// a target without a ramp, and for one whose profile is damaged or cannot
// be read, which is left as it is (`left` says how many, `first_left`
// which). False when there is no memory for them. free_reset_tables lets
// the calibrations' go.
bool make_reset_tables(const TargetList& list, ResampledRamps& identity, bool calibration,
                       const std::uint16_t** tables, int& left, int& first_left);
void free_reset_tables(const TargetList& list, bool calibration, const std::uint16_t** tables);
