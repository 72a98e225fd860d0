#pragma once

// The connection to the X server that DISPLAY names, and the screens of it
// that a reset or a check acts on: every screen, or the one DISPLAY names
// (":0.1").

#include <xcb/xcb.h>

// The X protocol counts screens in one byte.
constexpr int max_screens = 255;

// An X display as X has it: one connection to one server, and the X
// screens of that server that the run acts on, by their root windows.
struct XDisplay {
    xcb_connection_t* connection;
    unsigned extension_marker;  // a request answered after the extension queries
    int first_screen;           // the X screen number of roots[0]
    int screen_count;
    xcb_window_t roots[max_screens];
};

// Connects within the deadline, which it starts, and finds the screens'
// roots in the set-up; false, with the reason set, when it cannot. The
// set-up is checked before any request is made of the connection.
// `failure_line_start` begins the line the deadline writes if it must end
// the run itself, with `failure_status`.
bool open_connection(XDisplay& display, const char* failure_line_start, int failure_status);

// Disconnects (if connected) and stops the deadline.
void close_connection(XDisplay& display);
