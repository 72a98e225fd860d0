#pragma once

// Where a Wayland client finds its compositor, as libwayland does: the
// socket WAYLAND_DISPLAY names, in XDG_RUNTIME_DIR unless it is an
// absolute path, "wayland-0" where it is unset.

#include <cstddef>

// The socket's path for those two values (either may be null); false where
// there is none to find (no runtime folder for a relative name) or it does
// not fit in `room`.
bool wayland_socket_path(const char* wayland_display, const char* runtime_dir, char* path, std::size_t room);

// Whether a compositor listens on this process's own socket, asked by
// connecting and closing at once, within the run's deadline; nothing is
// said to it.
bool wayland_compositor_answers();
