#!/usr/bin/env bash
# GNOME on X11: mutter as the window manager of the Xorg dummy, GNOME's
# colour daemon, and colord on a system bus of the test's own, with an
# sRGB profile given to DUMMY0 (the dummy has no EDID for mutter to make
# one from; without a profile mutter sets no ramp). Night Light switched on
# sets DUMMY0's ramp, and the check names it on DUMMY0's line; switched off,
# the ramp is the identity again and the desktop is not named.
# Usage: x11_gnome.sh GAMMA_RESET
. "$(dirname "$0")/lib.sh"
reset=$1

start_x11_session

# colord writes to its databases in /var/lib/colord only what is kept:
# profiles of the disk scope and hard relations. The profile here is
# neither (normal scope, a soft relation), so the machine's are left as
# they are.
start_system_bus
/usr/libexec/colord </dev/null >"$WORK/colord.log" 2>&1 &
SERVER_PIDS+=($!)
ask_colord() {
    gdbus call --system --dest org.freedesktop.ColorManager "$@"
}
wait_for colord ask_colord --object-path /org/freedesktop/ColorManager --method org.freedesktop.ColorManager.GetDevices

mutter --x11 --replace </dev/null >"$WORK/mutter.log" 2>&1 &
SERVER_PIDS+=($!)
GDK_BACKEND=x11 /usr/libexec/gsd-color </dev/null >"$WORK/gsd-color.log" 2>&1 &
SERVER_PIDS+=($!)
wait_for gsd-color bus_property "${GNOME_COLOR[@]}" NightLightActive
device=/org/freedesktop/ColorManager/devices/xrandr_DUMMY0
wait_for "mutter's colord device for DUMMY0" ask_colord --object-path "$device" \
    --method org.freedesktop.DBus.Properties.Get org.freedesktop.ColorManager.Device DeviceId
profile=/org/freedesktop/ColorManager/profiles/srgb
ask_colord --object-path /org/freedesktop/ColorManager --method org.freedesktop.ColorManager.CreateProfile \
    srgb normal "{'Filename': '/usr/share/color/icc/colord/sRGB.icc'}" >/dev/null
ask_colord --object-path "$device" --method org.freedesktop.ColorManager.Device.AddProfile soft "$profile" >/dev/null
# With its profile, mutter sets DUMMY0's ramp: the identity while Night
# Light is off.
wait_for "mutter's identity on DUMMY0" check_says "$reset" 'exact identity'
expect_run_says 0 'DUMMY0 (CRTC 0x3e): 256 entries, exact identity\n15 CRTCs that drive no monitor: all neutral\n' \
    "$reset" --check

gnome_night_light_on 3500
undo='switch it off in Settings > Displays > Night Light, or run: gsettings set org.gnome.settings-daemon.plugins.color night-light-enabled false; for today only: busctl --user set-property org.gnome.SettingsDaemon.Color /org/gnome/SettingsDaemon/Color org.gnome.SettingsDaemon.Color DisabledUntilTomorrow b true'
expect_dummy0_set_by_desktop "$reset" 'Night Light (GNOME)' "$undo"
# A reset takes, and says that Night Light sets the ramp again.
run_captured "$reset"
expect_status 0
expect_error_line "gamma-reset: the ramps were reset, but something sets them again: Night Light (GNOME): on (3500 K): $undo"

# --all switches it off for today, and the identity stays after the fade.
expect_gnome_switched_off_for_today "$reset" 0
wait_for "Night Light's ramp on DUMMY0 again" check_status_is 1 "$reset"

# Its own undo: mutter puts the identity back, once its fade is done.
gsettings set org.gnome.settings-daemon.plugins.color night-light-enabled false
wait_for "the identity on DUMMY0 again" check_says "$reset" 'exact identity'
expect_run_says 0 'DUMMY0 (CRTC 0x3e): 256 entries, exact identity\n15 CRTCs that drive no monitor: all neutral\n' \
    "$reset" --check
echo "PASS: GNOME's Night Light on X11 is named on the line of the monitor whose ramp it sets"
