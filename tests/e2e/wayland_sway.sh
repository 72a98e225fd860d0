#!/usr/bin/env bash
# sway on Wayland (wlroots), headless, where a gamma table belongs to the
# client that holds the output's gamma control. sway refuses to run as
# root, so it, wlsunset and the program run as nobody, in a folder nobody
# can reach. The check names wlsunset while it runs, and says gamma is the
# compositor's once it is gone; it never asks for gamma control itself. On
# sway's Xwayland a reset says it is Xwayland, and what holds the colours.
# Usage: wayland_sway.sh GAMMA_RESET
. "$(dirname "$0")/lib.sh"
reset=$1

chmod 0711 "$WORK"
home="$WORK/nobody"
mkdir -m 0755 "$home"
install -m 0755 "$reset" "$home/gamma-reset"
mkdir -m 0700 "$home/runtime"
make_x11_reporter "$home"
printf 'xwayland enable\nexec %s\n' "$X11_REPORTER" > "$home/config"
chown -R 65534:65534 "$home"
# A command, not a function: started in the background, its process id is
# the program's own.
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups env -i PATH=/usr/bin:/bin HOME="$home"
           XDG_RUNTIME_DIR="$home/runtime" WAYLAND_DISPLAY=gamma-reset-sway)
"${as_nobody[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 sway -c "$home/config" \
    </dev/null >"$WORK/sway.log" 2>&1 &
SERVER_PIDS+=($!)
# sway names its socket itself; the test's name is a link to it.
wait_for sway sh -c "ls '$home/runtime'/wayland-[0-9] "
ln -s "$(ls "$home/runtime"/wayland-[0-9] | head -n 1)" "$home/runtime/gamma-reset-sway"
# Its parent never reaps it: once killed, it stays a zombie.
"${as_nobody[@]}" sh -c 'wlsunset -t 4000 -T 6500 -S 00:01 -s 23:58 & echo $! > "$HOME/wlsunset.pid"; exec sleep 600' \
    </dev/null >"$WORK/wlsunset.log" 2>&1 &
SERVER_PIDS+=($!)
wait_for wlsunset sh -c "grep -q wlsunset /proc/\$(cat '$home/wlsunset.pid')/comm"
pid=$(cat "$home/wlsunset.pid")
SERVER_PIDS+=($pid)

holds="wlsunset (process $pid): running (it may hold the compositor's gamma control): stop it (kill $pid); the compositor then restores the colours"
expect_run_says 3 "Desktop night light: cannot be told (there is no session bus)\n$holds\n" \
    "${as_nobody[@]}" "$home/gamma-reset" --check
run_captured "${as_nobody[@]}" "$home/gamma-reset" --check --json
expect_json 'd["status"] == 3 and [one for one in d["layers"] if one["kind"] == "program"] == [{"kind": "program", "name": "wlsunset", "monitor": None, "process_id": '"$pid"', "state": "running", "detail": "it may hold the compositor'"'"'s gamma control", "undo": "stop it (kill '"$pid"'); the compositor then restores the colours", "resume": None, "colours": True}]'
run_captured "${as_nobody[@]}" "$home/gamma-reset"
expect_status 1
expect_error_line "; $holds"
# --all can reach nothing there: wlsunset is left running, named, and the
# compositor's colours cannot be told (status 1).
run_captured "${as_nobody[@]}" "$home/gamma-reset" --all
expect_status 1
expect_stdout "${PROGRESS}wlsunset (process $pid): left running (it may hold the compositor's gamma control): the compositor does not tell whether it holds gamma, and gamma-reset ends no process; stop it (kill $pid); the compositor then restores the colours\n"

wait_for_x11_report
expect_xwayland_refused "$XWAYLAND_DISPLAY" "; $holds" 3 \
    "Desktop night light: cannot be told (there is no session bus)\n$holds\n" \
    "${as_nobody[@]}" DISPLAY="$XWAYLAND_DISPLAY" "$home/gamma-reset"

# Programs of other sessions, which cannot hold this compositor's gamma: a
# wlsunset of another compositor's socket, a gammastep of an X server.
# (Scripts of those names, as the kernel names them.)
for name in wlsunset gammastep; do
    printf '#!/bin/sh\nsleep 60\ntrue\n' > "$home/$name"
    chmod 0755 "$home/$name"
done
"${as_nobody[@]}" WAYLAND_DISPLAY=wayland-9 "$home/wlsunset" &
SERVER_PIDS+=($!)
strangers=("$!")
setpriv --reuid=65534 --regid=65534 --clear-groups env -i HOME="$home" DISPLAY=:65000 "$home/gammastep" &
SERVER_PIDS+=($!)
strangers+=("$!")
for stranger in "${strangers[@]}"; do
    wait_for "a stranger's start" sh -c "grep -qE '^(wlsunset|gammastep)$' /proc/$stranger/comm"
done

# Killed and not yet reaped, a zombie: it holds nothing any more.
kill "$pid"
wait_for "wlsunset's end" sh -c "grep -q ') Z' /proc/$pid/stat"
run_captured "${as_nobody[@]}" "$home/gamma-reset" --check
expect_status 2
expect_error_line "there the compositor owns gamma"
expect_stdout 'Desktop night light: cannot be told (there is no session bus)\n'
echo "PASS: sway: wlsunset is named while it holds gamma; then gamma is the compositor's, other sessions' programs never named"
