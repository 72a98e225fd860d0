#!/usr/bin/env bash
# gamma-reset --check beside Debian's own night-light tools on the Xorg
# dummy: a tint they set once is named by its colour temperature (status
# 1); redshift in its continuous mode is named with its process id while it
# runs, as what will set the ramp again, by the check and by a reset that
# it undoes, and not once it has stopped.
# The tools, and the program that checks, run as a user of this test's
# own: a check of another test (as root, or as nobody under sway) that
# runs beside it never sees them. That user is Debian's games account,
# which every base system has and no other test runs as (the tools need a
# user that the system knows).
# Usage: x11_night_light_tools.sh GAMMA_RESET CRTC_GAMMA
. "$(dirname "$0")/lib.sh"

run_tools_as games "$1"

# expect_named KELVIN: the check names DUMMY0's tint.
expect_named() {
    run_captured "${reset[@]}" --check
    expect_status 1
    grep -qE "^DUMMY0 \(CRTC 0x[0-9a-f]+\): 256 entries, not the identity: a warm tint of about $1 K, as night-light tools set, " "$OUT" ||
        { cat "$OUT" >&2; fail "the tint of $1 K is not named"; }
}

# A second X server beside the dummy, whose own redshift colours only it.
start_xvfb
other=$DISPLAY
start_xorg_dummy
for kelvin in 1800 3500 4500 5900; do
    "${as_user[@]}" redshift -P -O "$kelvin" -m randr > /dev/null 2>&1 || fail "redshift -O $kelvin"
    expect_named "$kelvin"
    "${as_user[@]}" gammastep -P -O "$kelvin" -m randr > /dev/null 2>&1 || fail "gammastep -O $kelvin"
    expect_named "$kelvin"
    echo "ok: redshift and gammastep at $kelvin K"
done
# One-shot tools leave no process behind: nothing is said to set it
# again, by the check or the reset.
! grep -q 'keeps setting the gamma ramp' "$OUT" || { cat "$OUT" >&2; fail "a one-shot tool named as running"; }
expect_run_says 0 "$PROGRESS" "${reset[@]}"

# Continuous mode at a fixed temperature, no fade; it sets the ramp at start.
"${reset[@]}" > /dev/null || fail "could not reset"
"${as_user[@]}" redshift -m randr -l 0:0 -t 4500:4500 -r > "$WORK/redshift.log" 2>&1 &
tool=$!
SERVER_PIDS+=("$tool")
for _ in $(seq 50); do
    "${reset[@]}" --check > /dev/null 2>&1 || break
    sleep 0.1
done
expect_named 4500
expect_stdout_line "redshift (process $tool): running (it keeps setting the gamma ramp, so a reset will not last): stop it (kill $tool)"
run_captured "${reset[@]}" --check --json
expect_json "d['layers'] == [{'kind': 'program', 'name': 'redshift', 'monitor': None, 'process_id': $tool, 'state': 'running', 'detail': 'it keeps setting the gamma ramp, so a reset will not last', 'undo': 'stop it (kill $tool)', 'resume': None, 'colours': True}]"
# A reset takes, and says that redshift sets the ramp again; over a
# neutral ramp it looks for nothing.
run_captured "${reset[@]}"
expect_status 0
expect_stdout "$PROGRESS"
expect_error_line "gamma-reset: the ramps were reset, but something sets them again: redshift (process $tool): running (it keeps setting the gamma ramp, so a reset will not last): stop it (kill $tool)"
echo "ok: redshift named while it runs, as process $tool, and by the reset it undoes"
kill "$tool"
wait "$tool" 2>/dev/null || true
run_captured "${reset[@]}" --check
! grep -q 'keeps setting the gamma ramp' "$OUT" || { cat "$OUT" >&2; fail "redshift named after it stopped"; }

# A script, as gammastep-indicator and redshift-gtk are, is told by its
# own name past the kernel's 15 bytes ("gammastep-indic"), though its
# argv[0] is the interpreter.
printf '#!/bin/sh\nsleep 30\ntrue\n' > "$home/gammastep-indicator"
chmod 0755 "$home/gammastep-indicator"
"${as_user[@]}" "$home/gammastep-indicator" &
script=$!
SERVER_PIDS+=("$script")
"${as_user[@]}" redshift -P -O 4500 -m randr > /dev/null 2>&1 || fail "redshift -O 4500"
for _ in $(seq 50); do [ "$(cat "/proc/$script/comm" 2>/dev/null)" = gammastep-indic ] && break; sleep 0.1; done
run_captured "${reset[@]}" --check
expect_stdout_line "gammastep-indicator (process $script): running (it keeps setting the gamma ramp, so a reset will not last): stop it (kill $script)"
kill "$script"
echo "ok: a script named past the kernel's 15 bytes"

# Another user's redshift on this display, this user's on another display
# (a script, and the real one on the second X server), and a Wayland client
# of a compositor: none sets this screen's ramp, and none is named.
# (Scripts of those names, as the kernel names them; the ramp is still
# warm.)
for name in redshift wlsunset; do
    printf '#!/bin/sh\nsleep 30\ntrue\n' > "$home/$name"
    chmod 0755 "$home/$name"
done
setpriv --reuid=daemon --regid=daemon --clear-groups "$home/redshift" &
SERVER_PIDS+=($!)
others=("$!")
"${as_user[@]}" DISPLAY=:65000 "$home/redshift" &
SERVER_PIDS+=($!)
others+=("$!")
setpriv --reuid=games --regid=games --clear-groups env -u DISPLAY HOME="$home" WAYLAND_DISPLAY=wayland-1 \
    XDG_RUNTIME_DIR="$home" "$home/wlsunset" &
SERVER_PIDS+=($!)
for pid in "${others[@]}"; do
    wait_for "a script named redshift" grep -qx redshift "/proc/$pid/comm"
done
wait_for "a script named wlsunset" grep -qx wlsunset "/proc/${SERVER_PIDS[-1]}/comm"
# And Debian's redshift in its continuous mode on the second X server.
"${as_user[@]}" DISPLAY="$other" redshift -m randr -l 0:0 -t 4500:4500 -r > "$WORK/other-redshift.log" 2>&1 &
SERVER_PIDS+=($!)
wait_for "redshift on $other" grep -q '^Location' "$WORK/other-redshift.log"
run_captured "${reset[@]}" --check
expect_status 1
! grep -q 'keeps setting the gamma ramp' "$OUT" || { cat "$OUT" >&2; fail "another user's, display's or compositor's program named"; }
echo "ok: another user's program, one on another display and a Wayland client not named"
echo "PASS: night-light tools' tints named, and the one that keeps setting them"
