#!/usr/bin/env bash
# Under Xwayland the ramp would be taken and read back, yet never reach the
# screen: the compositor owns gamma there. The program says so, status 1.
# Weston's Xwayland: on Debian 12 (Xwayland 22) told by its outputs' names,
# on Debian 13 (Xwayland 24, outputs named as weston names them) by its
# XWAYLAND extension. mutter's, KWin's and sway's are in their own tests.
# Usage: x11_xwayland.sh GAMMA_RESET CRTC_GAMMA
. "$(dirname "$0")/lib.sh"
reset=$1

start_weston_xwayland
run_captured "$reset"
expect_status 1
expect_stdout "$PROGRESS"
expect_error_line "could not set the gamma ramp: the X display \"$DISPLAY\" is Xwayland, where the Wayland compositor owns gamma"
echo "PASS: Xwayland is reported, not reset"
