#!/usr/bin/env bash
# Wayland sessions beside weston, which offers clients no gamma: without a
# session bus, with one where no desktop answers, with one that never
# answers, with hyprsunset's socket (a fake of it), which no Debian release
# has, and with a KWin whose answers have the wrong types (a fake).
# Usage: wayland_fakes.sh GAMMA_RESET FAKE_HYPRSUNSET FAKE_KWIN_NIGHT_LIGHT
. "$(dirname "$0")/lib.sh"
reset=$1 hyprsunset=$2 fake_kwin=$3
compositor='this is a Wayland session without an X display (its compositor answers, DISPLAY is not set); there the compositor owns gamma'

export XDG_RUNTIME_DIR="$WORK/runtime" WAYLAND_DISPLAY=gamma-reset-weston
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS
weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 --log="$WORK/weston.log" \
    </dev/null >/dev/null 2>&1 &
SERVER_PIDS+=($!)
wait_for weston test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"

# No session bus: said, and gamma is the compositor's.
run_captured "$reset" --check
expect_status 2
expect_stdout 'Desktop night light: cannot be told (there is no session bus)\n'
expect_error_line "gamma-reset: could not read the gamma ramps: $compositor"
run_captured "$reset"
expect_status 1
expect_stdout "$PROGRESS"
expect_error_line "$compositor: use its night-light or colour settings"
# --keep is refused there as the reset is, with its status, and ends.
run_captured timeout 10 "$reset" --keep
expect_status 1
expect_stdout "$PROGRESS"
expect_error_line "$compositor: use its night-light or colour settings"

# The compositor answers: an empty DISPLAY, or one that cannot be opened,
# is still its session. A WAYLAND_DISPLAY that nothing answers is none.
run_captured env DISPLAY= "$reset"
expect_status 1
expect_error_line 'this is a Wayland session without an X display (its compositor answers, DISPLAY is empty)'
run_captured env DISPLAY=:4093 "$reset" --check
expect_status 2
expect_stdout 'Desktop night light: cannot be told (there is no session bus)\n'
expect_error_line 'this is a Wayland session whose X display ":4093" cannot be opened; there the compositor owns gamma'
run_captured env WAYLAND_DISPLAY=gone "$reset"
expect_status 1
expect_error_line 'gamma-reset: could not set the gamma ramp: cannot open an X display: DISPLAY is not set'

# A bus that takes the connection and never answers: the line, in time.
python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(4)
held = [s.accept()[0] for _ in range(4)]
time.sleep(600)' "$WORK/silent-bus" </dev/null &
SERVER_PIDS+=($!)
wait_for "the silent bus" test -S "$WORK/silent-bus"
# A check on the silent bus, which must end within the deadline, with room.
check_on_silent_bus() {
    local started took
    started=$(date +%s%N)
    DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/silent-bus" run_captured "$reset" --check
    took=$(( ($(date +%s%N) - started) / 1000000 ))
    [ "$took" -lt 6500 ] || fail "the check waited $took ms"
}
check_on_silent_bus
expect_status 2
expect_stdout 'Desktop night light: cannot be told (the session bus did not answer within 5 s)\n'
expect_error_line "$compositor"

# A bus address where nothing listens: said, in the words and the document.
DBUS_SESSION_BUS_ADDRESS=tcp:host=127.0.0.1,port=1 run_captured "$reset" --check
expect_status 2
expect_stdout 'Desktop night light: cannot be told (the session bus cannot be reached)\n'
DBUS_SESSION_BUS_ADDRESS=tcp:host=127.0.0.1,port=1 run_captured "$reset" --check --json
expect_json 'brief("Desktop night light") == {"state": "cannot be told", "detail": "the session bus cannot be reached", "undo": None}'

# A bus where no desktop answers, as on weston: gamma is the compositor's.
start_session_bus
run_captured "$reset" --check
expect_status 2
expect_stdout ''
expect_error_line "$compositor"

# A KWin whose answers are not as KWin defines them (its properties of
# other types, a temperature out of range): its state cannot be told, and
# nothing is taken for on. One that is stopped cannot hold a check past
# its deadline, and is named for it: the bus itself answered.
start_fake_kwin() {
    "$fake_kwin" "$1" </dev/null &
    SERVER_PIDS+=($!)
    wait_for "the fake KWin" bus_has org.kde.KWin
}
stop_fake_kwin() {
    kill -CONT "${SERVER_PIDS[-1]}"
    kill "${SERVER_PIDS[-1]}"
    gone() { ! bus_has org.kde.KWin; }
    wait_for "the fake's end" gone
}
# expect_untold LINE: the check says it, and that gamma is the compositor's,
# status 2: whether anything colours the screen cannot be told.
expect_untold() {
    run_captured "$reset" --check
    expect_status 2
    expect_stdout "$1"
    expect_error_line "$compositor"
}
start_fake_kwin wrong-types
expect_untold 'Night Light (KDE): cannot be told (its running is not a boolean)\n'
stop_fake_kwin
start_fake_kwin out-of-range
expect_untold 'Night Light (KDE): cannot be told (its currentTemperature, 1 K, is out of range)\n'
stop_fake_kwin
# Without the global-shortcut service, --all cannot press KWin's shortcut:
# said with the bus's reason and the undo, status 1.
start_fake_kwin alone
run_captured "$reset" --all
expect_status 1
expect_stdout "${PROGRESS}Night Light (KDE): left on (3500 K): it could not be switched off: org.kde.kglobalaccel is not on the session bus; switch it off in System Settings > Colors & Themes > Night Light\n"
stop_fake_kwin
check_within_deadline() {
    local started took
    started=$(date +%s%N)
    run_captured "$reset" --check
    took=$(( ($(date +%s%N) - started) / 1000000 ))
    [ "$took" -lt 5600 ] || fail "the check waited $took ms"
}
start_fake_kwin out-of-range
kill -STOP "${SERVER_PIDS[-1]}"
check_within_deadline
expect_status 2
expect_stdout 'Desktop night light: cannot be told (org.kde.KWin did not answer on the session bus within 5 s)\n'
stop_fake_kwin

# hyprsunset's socket: dimmed, at 100 % (where whether its identity is on
# cannot be asked, so it may colour), answering in pieces, out of range,
# with a full listen queue, and left behind by a hyprsunset that is gone.
export HYPRLAND_INSTANCE_SIGNATURE=gamma-reset-test
socket_dir="$XDG_RUNTIME_DIR/hypr/$HYPRLAND_INSTANCE_SIGNATURE"
mkdir -p "$socket_dir"
may_colour='running (6000 K, gamma 100 %; whether it holds its identity cannot be asked): run: hyprctl hyprsunset identity true, or stop hyprsunset'
for case in "6000 80|3|hyprsunset: on (6000 K, gamma 80 %): run: hyprctl hyprsunset gamma 100; hyprctl hyprsunset identity true, or stop hyprsunset" \
            "6000 100|3|hyprsunset: $may_colour" \
            "6000 100 pieces|3|hyprsunset: $may_colour" \
            "4294971296 100|2|hyprsunset: cannot be told (its temperature is not one of 1000 K to 25000 K)" \
            "6000 100 full|2|hyprsunset: cannot be told (its socket did not answer in time)"; do
    IFS='|' read -r answers status line <<<"$case"
    rm -f "$socket_dir/.hyprsunset.sock"
    # shellcheck disable=SC2086
    "$hyprsunset" "$socket_dir/.hyprsunset.sock" $answers </dev/null &
    SERVER_PIDS+=($!)
    wait_for "the hyprsunset fake" test -S "$socket_dir/.hyprsunset.sock"
    run_captured "$reset" --check
    expect_status "$status"
    expect_stdout "${line//%/%%}\n"
    kill "${SERVER_PIDS[-1]}"
done
# --all sets hyprsunset's identity at gamma 100 %, and prints how to
# resume both; it then tells nothing else there (no bus), status 0.
rm -f "$socket_dir/.hyprsunset.sock" "$socket_dir/.hyprsunset.sock.log"
"$hyprsunset" "$socket_dir/.hyprsunset.sock" 6000 80 </dev/null &
SERVER_PIDS+=($!)
wait_for "the hyprsunset fake" test -S "$socket_dir/.hyprsunset.sock"
run_captured "$reset" --all
expect_status 0
expect_stdout "${PROGRESS}hyprsunset: set to its identity at gamma 100 %%, until its next profile; to resume it, run: hyprctl hyprsunset identity false; hyprctl hyprsunset gamma 80\n"
expect_error_line "gamma-reset: could not set the gamma ramp: $compositor"
grep -qx 'identity true' "$socket_dir/.hyprsunset.sock.log" && grep -qx 'gamma 100' "$socket_dir/.hyprsunset.sock.log" ||
    { cat "$socket_dir/.hyprsunset.sock.log" >&2; fail "hyprsunset was not set to its identity at 100 %"; }
kill "${SERVER_PIDS[-1]}"
echo "ok: --all set hyprsunset to its identity"

# A socket that nothing listens on: no hyprsunset runs, nothing is said.
run_captured "$reset" --check
expect_status 2
expect_stdout ''
expect_error_line "$compositor"

# A silent bus and a silent socket: one deadline for both, not one each.
rm -f "$socket_dir/.hyprsunset.sock"
"$hyprsunset" "$socket_dir/.hyprsunset.sock" 6000 silent </dev/null &
SERVER_PIDS+=($!)
wait_for "the hyprsunset fake" test -S "$socket_dir/.hyprsunset.sock"
check_on_silent_bus
expect_status 2
expect_stdout 'Desktop night light: cannot be told (the session bus did not answer within 5 s)\nhyprsunset: cannot be told (its socket did not answer in time)\n'
echo "PASS: weston, no bus, a silent bus and hyprsunset are told"
