#pragma once

// Why the X11 layer's last call failed: one text, set where the failure is
// found, which display.cpp hands back in the failure it gives. The
// display's name, as the texts quote it, lives here too.

#include <cstddef>

#include <xcb/xcb.h>

void set_failure(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* failure_text();

// The same, for a failure that says the Wayland compositor owns gamma
// (no X display on a Wayland session, or Xwayland's), which
// compositor_owns_gamma() then tells until the next one.
void set_compositor_failure(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool compositor_owns_gamma();

// DISPLAY as shown in the texts: cut short, control characters masked.
void set_shown_display(const char* name);
const char* shown_display();

// That the display did not answer in time, in `out` of `room` bytes.
void write_deadline_reason(char* out, std::size_t room);

// A wait that ended: at the deadline, or because the server went.
void set_connection_failure();

// Whether the connection has failed; if so, the reason is set.
bool connection_failed(xcb_connection_t* connection);

void set_malformed_failure();
