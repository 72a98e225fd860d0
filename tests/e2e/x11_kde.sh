#!/usr/bin/env bash
# KDE on X11: KWin (kwin_x11, Plasma 5's or 6's) as the window manager of
# the Xorg dummy, on a session bus of the test's own. Its night light
# switched on sets DUMMY0's ramp, named by its temperature, and the check
# names it on DUMMY0's line; switched off, or suspended by a program, the
# ramp is neutral again and the desktop is not named.
# Usage: x11_kde.sh GAMMA_RESET HOLD_INHIBIT
. "$(dirname "$0")/lib.sh"
reset=$1 hold_inhibit=$2

start_x11_session
kwin_x11 --replace </dev/null >"$WORK/kwin.log" 2>&1 &
SERVER_PIDS+=($!)
wait_for_kde_night_light

kde_night_light 3500
expect_dummy0_set_by_desktop "$reset" "$KDE_LIGHT" "$KDE_UNDO"

# The ramp neutral again, exact (Plasma 6) or near (Plasma 5), and the
# desktop not named; $1 says why.
expect_neutral_without_kde() {
    wait_for "a neutral ramp on DUMMY0, $1" "$reset" --check
    run_captured "$reset" --check
    expect_status 0
    ! grep -qF "$KDE_LIGHT" "$OUT" || { cat "$OUT" >&2; fail "$KDE_LIGHT named, $1"; }
}
# Its own undo: KWin puts a neutral ramp back.
kde_night_light off
expect_neutral_without_kde "once off"

# On again, then suspended by a program: KWin puts a neutral ramp back
# while the program holds it.
kde_night_light 3500
kde_night_light_inhibit "$hold_inhibit"
expect_neutral_without_kde "suspended"
echo "PASS: KDE's night light on X11 is named on the line of the monitor whose ramp it sets"
