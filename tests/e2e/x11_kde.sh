#!/usr/bin/env bash
# KDE on X11: KWin (kwin_x11, Plasma 5's or 6's) as the window manager of
# the Xorg dummy, on a session bus of the test's own. Its night light
# switched on sets DUMMY0's ramp, named by its temperature, and the check
# names it on DUMMY0's line; switched off, the ramp is neutral again and
# the desktop is not named. --all suspends it through KWin's global
# shortcut and says how to resume it; one already suspended by a program
# it leaves as it is.
# Usage: x11_kde.sh GAMMA_RESET HOLD_INHIBIT
. "$(dirname "$0")/lib.sh"
reset=$1 hold_inhibit=$2

start_x11_session
start_global_shortcuts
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

# --all suspends it through KWin's shortcut; the ramp stays neutral.
kde_night_light 3500
wait_for "$KDE_LIGHT's ramp on DUMMY0" check_status_is 1 "$reset"
expect_kde_suspended_by_all "$reset" 0
wait_for "$KDE_LIGHT's ramp on DUMMY0 again" check_status_is 1 "$reset"

# Suspended by a program: KWin puts a neutral ramp back while the program
# holds it; --all does not press the shortcut (which would suspend it past
# the program), so it is on again once the program ends.
kde_night_light_inhibit "$hold_inhibit"
wait_for "a neutral ramp on DUMMY0, suspended" "$reset" --check
run_captured "$reset" --check
expect_status 0
expect_stdout_line "$KDE_LIGHT: suspended: to resume it, run: $KDE_RESUME"
expect_run_says 0 "$PROGRESS" "$reset" --all
kill "$INHIBITOR"
wait_for "KDE's night light no longer suspended" kde_night_light_is inhibited '<false>'
echo "PASS: KDE's night light on X11 is named on the line of the monitor whose ramp it sets"
