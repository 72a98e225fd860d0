#!/usr/bin/env bash
# Xorg with two X screens: DISPLAY=:N resets every CRTC of both screens;
# DISPLAY=:N.1 resets screen 1 only. With Xinerama, which turns RandR 1.2
# off, the reason says what the program needs.
# Usage: x11_two_screens.sh GAMMA_RESET CRTC_GAMMA
. "$(dirname "$0")/lib.sh"
reset=$1 probe=$2

start_xorg_dummy two-screens
display=$DISPLAY
# expect_screen N identity|skewed
expect_screen() {
    local found
    found=$(DISPLAY="$display.$1" "$probe" check | grep -c 'exact identity' || true)
    case $2 in
        identity) [ "$found" -eq 16 ] || fail "screen $1: $found of 16 CRTCs are the identity" ;;
        skewed) [ "$found" -eq 0 ] || fail "screen $1 was reset, but was not named" ;;
    esac
}
while IFS='|' read -r named screen0 screen1; do
    DISPLAY="$display.0" "$probe" skew
    DISPLAY="$display.1" "$probe" skew
    run_captured env DISPLAY="$display$named" "$reset"
    expect_status 0
    expect_stdout "$PROGRESS"
    expect_no_stderr
    expect_screen 0 "$screen0"
    expect_screen 1 "$screen1"
    echo "ok: DISPLAY=$display$named"
done <<CASES
|identity|identity
.1|skewed|identity
.0|identity|skewed
CASES

# A check of both screens tells their monitors apart by screen.
run_captured "$reset"
expect_status 0
run_captured "$reset" --check
expect_status 0
for screen in 0 1; do
    grep -qxE "DUMMY0 on $display\.$screen \(CRTC 0x[0-9a-f]+\): 256 entries, exact identity" "$OUT" ||
        { cat "$OUT" >&2; fail "no line for DUMMY0 of screen $screen"; }
done
echo "ok: a check names each screen: $(grep -c ' on ' "$OUT") lines"
# A chosen name is that output on every screen the run touches.
DISPLAY="$display.0" "$probe" skew
DISPLAY="$display.1" "$probe" skew
run_captured "$reset" --monitor DUMMY0
expect_status 0
run_captured "$reset" --check --monitor DUMMY0
expect_status 0
[ "$(grep -c 'exact identity$' "$OUT")" -eq 2 ] || { cat "$OUT" >&2; fail "DUMMY0 of both screens"; }
# A name that is none lists the monitors by their screens.
run_captured "$reset" --monitor HDMI-9
expect_status 2
expect_error_line "gamma-reset: no monitor is named \"HDMI-9\"; the monitors are: DUMMY0 on $display.0, DUMMY0 on $display.1"
echo "ok: --monitor DUMMY0 on both screens"
kill "${SERVER_PIDS[-1]}" && wait "${SERVER_PIDS[-1]}" || true

start_xorg_dummy two-screens +xinerama
run_captured "$reset"
expect_status 1
expect_stdout "$PROGRESS"
expect_error_line "the X display \"$DISPLAY\" has no RandR 1.2 or later, which gamma-reset needs to set gamma"
echo "ok: Xinerama"
echo "PASS: every screen, or the one named"
