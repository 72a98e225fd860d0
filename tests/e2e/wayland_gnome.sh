#!/usr/bin/env bash
# GNOME on Wayland: mutter headless with GNOME's colour daemon, on a
# session bus of the test's own. The check tells Night Light as the
# desktop does, off and then on; a reset says it is what holds the colours,
# also on mutter's Xwayland, which is told by what it is.
# Usage: wayland_gnome.sh GAMMA_RESET
. "$(dirname "$0")/lib.sh"
reset=$1

start_session_bus
export WAYLAND_DISPLAY=gamma-reset-gnome
mutter --wayland --headless --wayland-display="$WAYLAND_DISPLAY" --virtual-monitor 1024x768 \
    </dev/null >"$WORK/mutter.log" 2>&1 &
SERVER_PIDS+=($!)
wait_for mutter test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"
GDK_BACKEND=wayland /usr/libexec/gsd-color </dev/null >"$WORK/gsd-color.log" 2>&1 &
SERVER_PIDS+=($!)
wait_for gsd-color bus_property "${GNOME_COLOR[@]}" NightLightActive

expect_run_says 0 'Night Light (GNOME): off\n' "$reset" --check
run_captured "$reset" --check --json
expect_status 0
expect_json 'd["monitors"] == [] and d["status"] == 0 and d["error"] is None and brief("Night Light (GNOME)") == {"state": "off", "detail": None, "undo": None}'

gnome_night_light_on 3500

undo='switch it off in Settings > Displays > Night Light, or run: gsettings set org.gnome.settings-daemon.plugins.color night-light-enabled false; for today only: busctl --user set-property org.gnome.SettingsDaemon.Color /org/gnome/SettingsDaemon/Color org.gnome.SettingsDaemon.Color DisabledUntilTomorrow b true'
expect_run_says 3 "Night Light (GNOME): on (3500 K): $undo\n" "$reset" --check
run_captured "$reset" --check --json
expect_status 3
expect_json 'd["status"] == 3 and layer("Night Light (GNOME)")["state"] == "on" and layer("Night Light (GNOME)")["detail"] == "3500 K"'

# A reset changes nothing there; its one line says what holds the colours.
run_captured "$reset"
expect_status 1
expect_stdout "$PROGRESS"
expect_error_line "there the compositor owns gamma: use its night-light or colour settings; Night Light (GNOME): on (3500 K): $undo"
# mutter's Xwayland, with the X authority it made.
xwayland=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$WORK/mutter.log")
authority=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.*)
[ -n "$xwayland" ] && [ -n "$authority" ] || fail "mutter started no Xwayland"
expect_xwayland_refused "$xwayland" "; Night Light (GNOME): on (3500 K): $undo" 3 "Night Light (GNOME): on (3500 K): $undo\n" \
    env DISPLAY="$xwayland" XAUTHORITY="$authority" "$reset"
run_captured "$reset" --monitor Virtual-1
expect_status 2
expect_error_line "gamma-reset: Virtual-1 cannot be chosen: the Wayland compositor owns gamma here"

# --all switches it off for today, through gsd-color's own switch; the
# ramps are the compositor's.
expect_gnome_switched_off_for_today "$reset" 0

# Switched off for today, as the line's last undo does.
gdbus call --session --dest "${GNOME_COLOR[0]}" --object-path "${GNOME_COLOR[1]}" --method org.freedesktop.DBus.Properties.Set \
    "${GNOME_COLOR[2]}" DisabledUntilTomorrow '<true>' >/dev/null
off_for_today() { bus_property "${GNOME_COLOR[@]}" DisabledUntilTomorrow | grep -q 'true'; }
wait_for "Night Light off for today" off_for_today
expect_run_says 0 "$GNOME_RESUME_LINE\n" "$reset" --check
# Switched off for good: gsd-color still says "until tomorrow", GNOME's
# setting says off.
schema=org.gnome.settings-daemon.plugins.color
gsettings set $schema night-light-enabled false
not_active() { bus_property "${GNOME_COLOR[@]}" NightLightActive | grep -q 'false'; }
wait_for "Night Light switched off" not_active
expect_run_says 0 'Night Light (GNOME): off\n' "$reset" --check
# Switched on again, no longer off for the day, its hours an hour from
# now: on a schedule, off now.
gdbus call --session --dest "${GNOME_COLOR[0]}" --object-path "${GNOME_COLOR[1]}" --method org.freedesktop.DBus.Properties.Set \
    "${GNOME_COLOR[2]}" DisabledUntilTomorrow '<false>' >/dev/null
gsettings set $schema night-light-schedule-from "$(( ($(date +%-H) + 2) % 24 )).0"
gsettings set $schema night-light-schedule-to "$(( ($(date +%-H) + 3) % 24 )).0"
gsettings set $schema night-light-enabled true
enabled() { [ "$(gsettings get $schema night-light-enabled)" = true ]; }
wait_for "Night Light switched on" enabled
expect_run_says 0 'Night Light (GNOME): on a schedule, off now\n' "$reset" --check
echo "PASS: GNOME's Night Light is told, off, on, off until tomorrow, off for good and on a schedule"
