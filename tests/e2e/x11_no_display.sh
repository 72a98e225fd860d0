#!/usr/bin/env bash
# Without a display to reach the three lines still come, then the reason,
# status 1, and no waiting. A Wayland variable with no compositor behind
# it is no Wayland session. A display name from the environment is shown
# cut short and without control characters.
# Usage: x11_no_display.sh GAMMA_RESET CRTC_GAMMA
. "$(dirname "$0")/lib.sh"
reset=$1

start_xvfb
long=":$(printf '9%.0s' $(seq 300))"
# The environment (DISPLAY unset unless given) and the reason expected.
while IFS='|' read -r environment reason; do
    # shellcheck disable=SC2086
    run_captured env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR $environment timeout 5 "$reset"
    expect_status 1
    expect_stdout "$PROGRESS"
    expect_error_line "gamma-reset: could not set the gamma ramp: $reason"
done <<CASES
|cannot open an X display: DISPLAY is not set
DISPLAY=|cannot open an X display: DISPLAY is empty
WAYLAND_DISPLAY=wayland-0 XDG_RUNTIME_DIR=$WORK|cannot open an X display: DISPLAY is not set
DISPLAY=:4093|cannot open the X display ":4093"
DISPLAY=$DISPLAY.7|the X display "$DISPLAY.7" has no such screen
DISPLAY=$long|cannot open the X display ":9999999999
CASES
grep -q '\.\.\."$' "$ERR" || fail "a long display name is not cut short"

# A name with a terminal escape in it.
run_captured env DISPLAY=$'\e[31m:4093' "$reset"
expect_status 1
expect_error_line 'cannot open the X display "?[31m:4093"'
# Both streams into one log, as cron or a launcher keeps them: the lines
# stand in the order they were written.
env -u DISPLAY -u WAYLAND_DISPLAY "$reset" > "$WORK/log" 2>&1 || true
printf '%bgamma-reset: could not set the gamma ramp: cannot open an X display: DISPLAY is not set\n' \
    "$PROGRESS" > "$WORK/expected-log"
cmp -s "$WORK/log" "$WORK/expected-log" || { cat "$WORK/log" >&2; fail "the log is out of order"; }
echo "PASS: a display that cannot be reached is reported"
