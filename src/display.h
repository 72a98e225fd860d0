#pragma once

// The display platform the reset talks to: the screen's device context and
// the call that loads a gamma ramp into it. On Windows these are the real
// USER and GDI functions; elsewhere the program brings its own layer with
// the same names and shapes.

#ifdef _WIN32
#include <windows.h>
#else
struct ScreenContext;
using HDC = ScreenContext*;
using HWND = void*;
using BOOL = int;

// With a null window: the context of the whole screen, or null when there
// is no display to reach.
HDC GetDC(HWND window);
// Loads the GammaRamp at `ramp` into the display behind `dc`; false when the
// display did not take it.
BOOL SetDeviceGammaRamp(HDC dc, void* ramp);
int ReleaseDC(HWND window, HDC dc);
#endif

// Why the last failed display call failed, in plain words (no line end).
// The text stays valid until the next display call.
const char* display_failure_reason();
