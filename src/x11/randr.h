#pragma once

// What RandR says of the screens: their CRTCs, each CRTC's gamma size and
// the names of the outputs it drives, asked in round trips whatever their
// number (the names, which only a check and a failure line need, only
// when asked for).

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include "connection.h"
#include "crtcs.h"

// Xwayland's own extension, which Xwayland 23.1 and later offer whatever
// their outputs are called; asked with RandR, in the same round trip.
extern xcb_extension_t xwayland_extension;

// Collects every screen's CRTCs and outputs; false, with the reason, when
// the display is Xwayland by its extension, RandR is missing or too old,
// or the server does not list them.
// `reading` says, in the reason, what RandR was needed for.
bool list_crtcs(xcb_connection_t* connection, const XDisplay& display, Crtcs& crtcs, bool reading);

// Asks every CRTC's gamma size, and in the same round trip the first output
// of each screen (whose name tells an Xwayland older than its extension:
// it would take a ramp, read it back as set, and never show it) or, with
// `every_name`, every output, which names the CRTCs. False, with the
// reason, when a size cannot be had or the display is Xwayland.
bool read_gamma_sizes_and_names(xcb_connection_t* connection, Crtcs& crtcs, bool every_name);

// Names the CRTCs after their outputs, in a round trip of its own: for a
// failure line, once something failed. Names that cannot be had stay out.
void name_crtcs(xcb_connection_t* connection, Crtcs& crtcs);

// Whether X screen `number` has a CRTC with a ramp. A screen without one
// is left out, as a display without a ramp is: nothing on it can be
// tinted through RandR.
bool screen_has_a_ramp(const Crtcs& crtcs, int number);

// Some screen needs a CRTC with a ramp, or nothing can be reset; false,
// with the reason, when none has.
bool any_screen_has_a_ramp(const XDisplay& display, const Crtcs& crtcs);
