#pragma once

// The programs that set gamma ramps again, found in /proc: their processes
// of this user, on this display where their environment tells it.

#include "display.h"

ProgramList find_programs_in_proc(const char* const* names, int count);
