#pragma once

#include <cstdio>

#include "command_line.h"

// Keeps it neutral: a reset as run_gamma_reset does it, then stays running
// and keeps what it loaded (the identity, or with --calibration each
// monitor's calibration; with --monitor, those monitors only) until it is
// ended. On the platform's events (a monitor plugged, switched on or given
// a new mode; a resume) every table is put back at once, whatever the
// read-back says; between them the ramps are read back about once a
// second and a table that is off is put back. It steps aside, never
// fighting, while a program the check knows sets the ramps or the
// desktop's night light is on; a change it cannot explain that comes back
// three times within a minute is named and left until the next event.
// SIGUSR1 pauses it and lets it go on. One line on `out` for each putting
// back, flushed at once. Returns the first reset's status where that
// failed, 1 where the display goes or another --keep holds it, and 0 once
// asked to end.
int run_gamma_keep(std::FILE* out, std::FILE* err, const CommandLine& command_line);
