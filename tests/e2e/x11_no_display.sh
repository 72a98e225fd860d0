#!/usr/bin/env bash
# Without a display to reach the three lines still come, then the reason,
# status 1, and no waiting.
# Usage: x11_no_display.sh GAMMA_RESET CRTC_GAMMA
. "$(dirname "$0")/lib.sh"
reset=$1

start_xvfb
# DISPLAY value (empty: unset) and the reason expected for it.
while IFS='|' read -r display reason; do
    if [ -z "$display" ]; then
        run_captured env -u DISPLAY timeout 5 "$reset"
    else
        run_captured env DISPLAY="$display" timeout 5 "$reset"
    fi
    expect_status 1
    expect_stdout "$PROGRESS"
    expect_error_line "gamma-reset: could not set the gamma ramp: $reason"
done <<CASES
|cannot open an X display: DISPLAY is not set
:4093|cannot open the X display ":4093"
$DISPLAY.7|the X display "$DISPLAY.7" has no such screen
CASES
echo "PASS: a display that cannot be reached is reported"
