#pragma once

// What RandR says of the screens: their CRTCs, each CRTC's gamma size and
// the names of the outputs it drives, asked in round trips whatever their
// number (the names, which only a check and a failure line need, only
// when asked for).

#include <cstdint>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include "owned.h"
#include "x11_connection.h"

// The names of the outputs a CRTC drives ("DP-1", "HDMI-1+DP-2" for
// clones), made safe to show; empty when it drives none.
struct OutputNames {
    char text[64];
};

struct Crtcs {
    int count = 0;
    Owned<xcb_randr_crtc_t> ids;
    Owned<int> screens;  // the X screen number of each
    Owned<std::uint16_t> sizes;
    Owned<OutputNames> names;
    // Every output of the screens, and when its screen's configuration
    // was read (which GetOutputInfo asks for).
    int output_count = 0;
    Owned<xcb_randr_output_t> outputs;
    Owned<xcb_timestamp_t> output_times;
    Owned<bool> first_of_screen;
};

// Collects every screen's CRTCs and outputs; false, with the reason, when
// RandR is missing or too old, or the server does not list them.
bool list_crtcs(xcb_connection_t* connection, const Screen& screen, Crtcs& crtcs);

// Asks every CRTC's gamma size, and in the same round trip the first output
// of each screen (which tells Xwayland: it would take a ramp, read it back
// as set, and never show it) or, with `every_name`, every output, which
// names the CRTCs. False, with the reason, when a size cannot be had or the
// display is Xwayland.
bool read_gamma_sizes_and_names(xcb_connection_t* connection, Crtcs& crtcs, bool every_name);

// Names the CRTCs after their outputs, in a round trip of its own: for a
// failure line, once something failed. Names that cannot be had stay out.
void name_crtcs(xcb_connection_t* connection, Crtcs& crtcs);

// Every screen needs a CRTC with a ramp, or it cannot be reset.
bool every_screen_has_a_ramp(const Screen& screen, const Crtcs& crtcs);

// CRTC i as a person knows it: "DP-1 (CRTC 0x3f)", or "CRTC 0x45" when it
// drives no output.
void describe_crtc(const Crtcs& crtcs, int i, char* out, std::size_t room);
