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
