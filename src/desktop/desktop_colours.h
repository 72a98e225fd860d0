#pragma once

// What a Linux desktop keeps of the colours itself: GNOME's Night Light and
// KDE's night light from the session bus, and hyprsunset from its socket,
// each waited for until `end`, a time of microseconds_now(). Given one end,
// all of them are done by then, however many do not answer.

#include "display.h"
#include "monotonic_clock.h"

void read_desktop_night_light(DesktopColours& colours, unsigned long long end);
void read_hyprsunset(DesktopColours& colours, unsigned long long end);

// GNOME's own settings for its Night Light, which gsd-color's bus interface
// does not carry, read through GIO, which is loaded only then: its switch
// (night-light-enabled: 1 or 0, -1 where it cannot be read) and the
// temperature it goes to (night-light-temperature; 0 where it cannot).
struct GnomeNightLight {
    int enabled = -1;
    unsigned kelvin = 0;
};
GnomeNightLight read_gnome_night_light();

// A resume from sleep, as logind tells it on the system bus
// (PrepareForSleep(false)), for --keep: watched where a system bus is
// there, through the same libsystemd, loaded only then. The watch's
// descriptor is -1 where there is none; take_resume() reads what came,
// and says whether a resume was among it.
void watch_for_resume();
int resume_watch_fd();
bool take_resume();
