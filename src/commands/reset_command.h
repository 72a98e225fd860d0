#pragma once

#include <cstdio>

// Resets the screen's gamma ramp to the identity, or with `calibration` to
// each monitor's calibration (the identity where its profile has none),
// announcing each step on `out`. Returns the process exit status: 0 when
// the display took the ramp, 1 (with one line on `err` saying why) when it
// did not.
int run_gamma_reset(std::FILE* out, std::FILE* err, bool calibration = false);
