#pragma once

// What a Linux desktop keeps of the colours itself: GNOME's Night Light and
// KDE's night light from the session bus, and hyprsunset from its socket,
// each waited for until `end`, a time of microseconds_now(). Given one end,
// all of them are done by then, however many do not answer.

#include "display.h"
#include "monotonic_clock.h"

void read_desktop_night_light(DesktopColours& colours, unsigned long long end);
void read_hyprsunset(DesktopColours& colours, unsigned long long end);

// GNOME's own switch for its Night Light, the setting night-light-enabled,
// read through GIO, which is loaded only then: 1 or 0, -1 where it cannot
// be read. gsd-color's bus interface does not carry it.
int read_gnome_night_light_enabled();
