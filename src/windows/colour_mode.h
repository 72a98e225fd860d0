#pragma once

// Whether Windows maps a display's colours itself (HDR, or automatic colour
// management on an SDR screen), asked of the display configuration.

#include <windows.h>

#include "display.h"

// The colour mode of the display named `device` (\\.\DISPLAY1); unknown
// where the system does not say (before Windows 10 1709, and under Wine).
ColourMode colour_mode_of(const WCHAR* device);
