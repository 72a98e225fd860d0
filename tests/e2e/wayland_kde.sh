#!/usr/bin/env bash
# KDE on Wayland (Plasma 5's KWin or Plasma 6's, whichever the release
# has): KWin headless (a copy of kwin_wayland, whose file capability this
# machine refuses), on a session bus of the test's own. The check tells its
# night light in the release's words, as KWin reports it: off, on, suspended
# by a program that holds inhibit()'s cookie, and on a schedule by day; a
# reset on KWin's Xwayland says it is Xwayland, and what holds the colours.
# Usage: wayland_kde.sh GAMMA_RESET HOLD_INHIBIT
. "$(dirname "$0")/lib.sh"
reset=$1 hold_inhibit=$2

start_session_bus
cp /usr/bin/kwin_wayland "$WORK/kwin_wayland"
export WAYLAND_DISPLAY=gamma-reset-kde
make_x11_reporter
"$WORK/kwin_wayland" --virtual --socket "$WAYLAND_DISPLAY" --width 1024 --height 768 --no-lockscreen \
    --no-kactivities --xwayland "$X11_REPORTER" </dev/null >"$WORK/kwin.log" 2>&1 &
SERVER_PIDS+=($!)
wait_for_kde_night_light

expect_run_says 0 "$KDE_LIGHT: off\n" "$reset" --check

kde_night_light 3500
expect_run_says 3 "$KDE_LIGHT: on (3500 K): $KDE_UNDO\n" "$reset" --check
run_captured "$reset" --check --json
expect_json 'd["status"] == 3 and d["monitors"] == [] and brief("'"$KDE_LIGHT"'") == {"state": "on", "detail": "3500 K", "undo": "'"$KDE_UNDO"'"}'
run_captured "$reset"
expect_status 1
expect_stdout "$PROGRESS"
expect_error_line "; $KDE_LIGHT: on (3500 K): $KDE_UNDO"

wait_for_x11_report
expect_xwayland_refused "$XWAYLAND_DISPLAY" "; $KDE_LIGHT: on (3500 K): $KDE_UNDO" 3 "$KDE_LIGHT: on (3500 K): $KDE_UNDO\n" \
    env DISPLAY="$XWAYLAND_DISPLAY" XAUTHORITY="$XWAYLAND_AUTHORITY" "$reset"

# --all suspends it through KWin's shortcut (KWin holds its own
# global-shortcut service); the ramps are the compositor's.
expect_kde_suspended_by_all "$reset" 0
wait_for "KDE's night light at 3500 K again" kde_night_light_is currentTemperature 'uint32 3500>'

# Suspended while a program holds the cookie; on again once it has gone,
# --all having left it as it was.
kde_night_light_inhibit "$hold_inhibit"
expect_run_says 0 "$KDE_LIGHT: suspended: to resume it, run: $KDE_RESUME\n" "$reset" --check
run_captured "$reset" --all
expect_status 0
expect_stdout "$PROGRESS"
# KWin may still be on its way back to 3500 K then, or have reached it.
kill "$INHIBITOR"
wait_for "KDE's night light no longer suspended" kde_night_light_is inhibited '<false>'
run_captured "$reset" --check
expect_status 3
expect_no_stderr
grep -qxF "$KDE_LIGHT: on (3500 K): $KDE_UNDO" "$OUT" || grep -qxF "$KDE_LIGHT: changing (to 3500 K): $KDE_UNDO" "$OUT" ||
    { cat "$OUT" >&2; fail "$KDE_LIGHT not on again"; }

# By day, on a schedule, KWin runs at 6500 K: that tints nothing.
kde_night_light day
expect_run_says 0 "$KDE_LIGHT: on a schedule, off now\n" "$reset" --check
run_captured "$reset" --check --json
expect_json 'd["status"] == 0 and brief("'"$KDE_LIGHT"'") == {"state": "on a schedule, off now", "detail": None, "undo": None}'
echo "PASS: KDE's night light is told off, on, suspended and on a schedule by day"
