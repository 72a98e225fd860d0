#pragma once

// What a Linux desktop keeps of the colours itself, read within a deadline:
// GNOME's Night Light and KDE's Night Color from the session bus, and
// hyprsunset from its socket.

#include "display.h"

void read_desktop_night_light(DesktopColours& colours, unsigned milliseconds);
void read_hyprsunset(DesktopColours& colours, unsigned milliseconds);
