#!/usr/bin/env bash
# Without a display the three lines still come, then the reason, status 1,
# and no waiting.
# Usage: x11_no_display.sh GAMMA_RESET CRTC_GAMMA
. "$(dirname "$0")/lib.sh"
reset=$1

run_captured env -u DISPLAY timeout 5 "$reset"
expect_status 1
expect_stdout "$PROGRESS"
expect_error_line 'could not set the gamma ramp: cannot open an X display: DISPLAY is not set'

# A display number that nothing listens on.
run_captured env DISPLAY=:4093 timeout 5 "$reset"
expect_status 1
expect_stdout "$PROGRESS"
expect_error_line 'could not set the gamma ramp: cannot open the X display ":4093"'
echo "PASS: no display is reported"
