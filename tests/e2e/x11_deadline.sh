#!/usr/bin/env bash
# A server that never answers (stopped, or a socket that accepts and stays
# silent) ends the run after the 5-second deadline: the three lines, the
# reason, status 1.
# Usage: x11_deadline.sh GAMMA_RESET CRTC_GAMMA
. "$(dirname "$0")/lib.sh"
reset=$1

# expect_deadline: one run against DISPLAY, timed.
expect_deadline() {
    local started=$SECONDS
    run_captured timeout 20 "$reset"
    local took=$(( SECONDS - started ))
    expect_status 1
    expect_stdout "$PROGRESS"
    expect_error_line "could not set the gamma ramp: the X display \"$DISPLAY\" did not answer within 5 seconds"
    [ "$took" -ge 4 ] && [ "$took" -le 7 ] || fail "took $took s, expected about 5"
    echo "ok: $1 after $took s"
}

start_xvfb
kill -STOP "${SERVER_PIDS[-1]}"
expect_deadline "stopped Xvfb"
kill -CONT "${SERVER_PIDS[-1]}"

# A free display number, its socket held by a listener that accepts and
# never speaks.
for number in $(seq 4000 4100); do
    [ -e "/tmp/.X11-unix/X$number" ] || break
done
socket=/tmp/.X11-unix/X$number
mkdir -p /tmp/.X11-unix
python3 -c '
import socket, sys, time
listener = socket.socket(socket.AF_UNIX)
listener.bind(sys.argv[1])
listener.listen(8)
print(flush=True)
held = [listener.accept()[0] for _ in range(8)]
' "$socket" > "$WORK/listener.ready" &
SERVER_PIDS+=($!)
trap 'rm -f "$socket"; stop_everything' EXIT
for _ in $(seq 50); do [ -s "$WORK/listener.ready" ] && break; sleep 0.1; done
export DISPLAY=:$number
expect_deadline "silent socket"
echo "PASS: a server that does not answer ends the run in time"
