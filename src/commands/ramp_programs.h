#pragma once

// The programs known to set gamma ramps again and again (night-light tools
// in their continuous mode), by their executables' names on this platform,
// and what the check says of one found running.

#include <cstddef>

#include "display.h"

extern const char* const ramp_programs[];
extern const int ramp_program_count;

// "redshift (process 4242) keeps setting the gamma ramp, so a reset will
// not last: stop it (kill 4242)"; the second part alone with `undo_only`.
// Where the compositor owns gamma (`compositor`), a program found holds
// its gamma control instead: "wlsunset (process 4242) holds the
// compositor's gamma control: stop it (kill 4242); the compositor then
// restores the colours".
void describe_program(const RunningProgram& program, char* out, std::size_t room, bool undo_only = false,
                      bool compositor = false);

// What a program found does, in a word for the check's document.
const char* program_detail(bool compositor);
