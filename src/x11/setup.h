#pragma once

#include <cstddef>
#include <cstdint>

#include <xcb/xcb.h>

// The root windows of the screens that the connection set-up describes,
// found by walking the set-up within its real length rather than trusting
// its counts: at most `room` of them go to `roots`. Gives the number of
// screens, or -1 when the set-up's counts run past its end.
int list_root_windows(const xcb_setup_t* setup, std::size_t setup_bytes, xcb_window_t* roots,
                      int room);

// The set-up's length in bytes, as libxcb holds it.
std::size_t setup_length(const xcb_setup_t* setup);

// Every X server takes requests of this many four-byte units, the
// protocol says; a set-up that claims less is not to be believed.
constexpr std::uint16_t minimum_request_length = 4096;
