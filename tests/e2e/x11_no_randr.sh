#!/usr/bin/env bash
# A server without RandR cannot take a ramp: status 1 with that reason.
# Usage: x11_no_randr.sh GAMMA_RESET CRTC_GAMMA
. "$(dirname "$0")/lib.sh"
reset=$1

start_xvfb -extension RANDR
run_captured "$reset"
expect_status 1
expect_stdout "$PROGRESS"
expect_error_line "could not set the gamma ramp: the X display \"$DISPLAY\" has no RandR 1.2 or later"
echo "PASS: a server without RandR is reported"
