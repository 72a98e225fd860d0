#pragma once

// What a Linux desktop keeps of the colours itself: GNOME's Night Light and
// KDE's night light from the session bus, and hyprsunset from its socket,
// each waited for until `end`, a time of microseconds_now(). Given one end,
// all of them are done by then, however many do not answer.

#include "display.h"
#include "monotonic_clock.h"

void read_desktop_night_light(DesktopColours& colours, unsigned long long end);
void read_hyprsunset(DesktopColours& colours, unsigned long long end);
