#pragma once

#include <cstdio>

#include "command_line.h"

// Puts it all back: reads what colours the screen as a check does,
// switches off for now each layer whose owner offers a way (GNOME's Night
// Light for the rest of the day, KDE's through KWin's shortcut, hyprsunset
// to its identity, redshift and gammastep through their own toggle), waits
// for each to settle, resets the ramps as a reset does (with
// --calibration, to each monitor's calibration), and reads the screen
// again. After the reset's lines, one line a layer on `out`: what was
// switched off, until when, and the command that resumes it; or what is
// left, and why. Never ends a process or changes a setting the user made.
// Returns 0 when the screen is then neutral as far as can be seen, 1 when a
// layer is left or, where the compositor owns gamma, nothing there tells
// its colours, and a reset's status where the reset failed.
int run_gamma_all(std::FILE* out, std::FILE* err, const CommandLine& command_line);
