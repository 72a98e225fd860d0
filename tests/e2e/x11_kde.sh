#!/usr/bin/env bash
# KDE on X11: KWin (kwin_x11) as the window manager of the Xorg dummy, on a
# session bus of the test's own. Night Color switched on sets DUMMY0's
# ramp, and the check names it on DUMMY0's line; switched off, the ramp is
# neutral again and the desktop is not named.
# Usage: x11_kde.sh GAMMA_RESET
. "$(dirname "$0")/lib.sh"
reset=$1

start_x11_session
kwin_x11 --replace </dev/null >"$WORK/kwin.log" 2>&1 &
SERVER_PIDS+=($!)
wait_for KWin bus_property "${KDE_NIGHT_COLOR[@]}" running

kde_night_color 3500
expect_dummy0_set_by_desktop "$reset" 'Night Color (KDE)' KDE \
    'switch it off in System Settings > Display and Monitor > Night Color'

# Its own undo: KWin puts a neutral ramp back.
kde_night_color off
wait_for "a neutral ramp on DUMMY0 again" check_says "$reset" 'near the identity'
run_captured "$reset" --check
expect_status 0
! grep -q 'Night Color' "$OUT" || { cat "$OUT" >&2; fail "Night Color named once off"; }
echo "PASS: KDE's Night Color on X11 is named on the line of the monitor whose ramp it sets"
