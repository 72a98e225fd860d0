#!/usr/bin/env bash
# KDE Plasma 5 on Wayland: KWin headless (a copy of kwin_wayland, whose file
# capability this machine refuses), on a session bus of the test's own.
# The check tells Night Color off, then on as kwinrc switches it.
# Usage: wayland_kde.sh GAMMA_RESET
. "$(dirname "$0")/lib.sh"
reset=$1

start_session_bus
cp /usr/bin/kwin_wayland "$WORK/kwin_wayland"
export WAYLAND_DISPLAY=gamma-reset-kde
"$WORK/kwin_wayland" --virtual --socket "$WAYLAND_DISPLAY" --width 1024 --height 768 --no-lockscreen \
    --no-global-shortcuts --no-kactivities </dev/null >"$WORK/kwin.log" 2>&1 &
SERVER_PIDS+=($!)
wait_for KWin bus_property "${KDE_NIGHT_COLOR[@]}" running

expect_run_says 0 'Night Color (KDE): off\n' "$reset" --check

kde_night_color 3500

undo='switch it off in System Settings > Display and Monitor > Night Color'
expect_run_says 3 "Night Color (KDE): on (3500 K): $undo\n" "$reset" --check
run_captured "$reset" --check --json
expect_json 'd["status"] == 3 and d["monitors"] == [] and d["layers"]["desktop_night_light"] == {"desktop": "KDE", "state": "on", "detail": "3500 K", "undo": "'"$undo"'"}'
run_captured "$reset"
expect_status 1
expect_stdout "$PROGRESS"
expect_error_line "; Night Color (KDE): on (3500 K): $undo"
echo "PASS: KDE's Night Color is told, off and on"
