#pragma once

// The CRTCs of the screens a run acts on, as RandR lists them, and the one
// way a CRTC is named in what the program says.

#include <cstddef>
#include <cstdint>

#include <xcb/randr.h>

#include "owned.h"

// The names of the outputs a CRTC drives ("DP-1", "HDMI-1+DP-2" for
// clones), made safe to show; empty when it drives none.
struct OutputNames {
    char text[64];
};

// An output as its information tells it, once names were asked: its name
// (empty where it was not told) and whether a monitor is connected to it.
struct OutputState {
    char name[64];
    bool connected;
};

struct Crtc {
    xcb_randr_crtc_t id;
    int screen;  // the X screen number
    std::uint16_t size;
    OutputNames names;
};

// An output, and when its screen's configuration was read (which
// GetOutputInfo asks for).
struct Output {
    xcb_randr_output_t id;
    xcb_timestamp_t time;
    int screen;  // the X screen number
    bool first_of_screen;
    int crtc;  // the CRTC it drives, as an index, or -1; once names were asked
    OutputState state;
};

// Every CRTC and every output of the screens.
struct Crtcs {
    int count = 0;
    bool several_screens = false;  // of more than one X screen
    Owned<Crtc> crtcs;
    int output_count = 0;
    Owned<Output> outputs;
    Crtc& crtc(int i) { return crtcs.get()[i]; }
    const Crtc& crtc(int i) const { return crtcs.get()[i]; }
    Output& output(int i) { return outputs.get()[i]; }
    const Output& output(int i) const { return outputs.get()[i]; }
};

// CRTC i as a person knows it: "DP-1 (CRTC 0x3f)", or "CRTC 0x45" when no
// output's name is known; `detail`, when not null, goes inside the
// parentheses: "DP-1 (CRTC 0x3f, X error 8)", "CRTC 0x45 (off)". Where the
// CRTCs are of several X screens, the screen is named too: "DP-1 on :0.1
// (CRTC 0x9b)".
void describe_crtc(const Crtcs& crtcs, int i, const char* detail, char* out, std::size_t room);

// The screen of CRTC i as a name of a monitor on it ends: " on :0.1" where
// the CRTCs are of several X screens, else nothing.
void describe_screen_of(const Crtcs& crtcs, int i, char* out, std::size_t room);
