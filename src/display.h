#pragma once

// The display the reset talks to, in the program's own words. Each platform
// has one file behind it: display_windows.cpp (the screen's device context
// and each display's own), display_x11.cpp (an X connection and RandR).

#include "gamma_ramp.h"

// The opened screen; what it holds is the platform's business.
struct Screen;

// Opens the whole screen, or gives null when there is no screen to reach
// (display_failure_reason() then says why).
Screen* open_screen();

// Loads `ramp` into every monitor of the screen. Also called with a null
// screen, so that the platform can try what it still can and keep its own
// reason; true only when every monitor took the ramp.
bool load_ramp_on_every_monitor(Screen* screen, const GammaRamp& ramp);

void close_screen(Screen* screen);

// Why the last failed display call failed, in plain words (no line end).
// The text stays valid until the next display call.
const char* display_failure_reason();
