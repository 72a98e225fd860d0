#!/usr/bin/env bash
# A server that never answers (stopped, or a socket that accepts and stays
# silent) ends the run after the 5-second deadline: the three lines, the
# reason, status 1. So does a name look-up that never returns, which the
# clock itself ends while libxcb is still connecting.
# Usage: x11_deadline.sh GAMMA_RESET CRTC_GAMMA
# HANGING_RESOLVER names the library that makes the look-up hang.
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

# The look-up never returns, so the clock ends the run a second after the
# deadline: with the line that was announced before the connection, and
# the failure line on the real standard error, though libxcb's own was
# being captured then. A build with AddressSanitizer must come first among
# what is preloaded, unless told not to mind.
export DISPLAY=some-host.invalid:0
for command in reset check; do
    started=$SECONDS
    if [ $command = reset ]; then
        line="could not set the gamma ramp" announced='Attempting to reset gamma ramp\n' status=1
        run_captured env LD_PRELOAD="$HANGING_RESOLVER" ASAN_OPTIONS=verify_asan_link_order=0 \
            timeout 20 "$reset"
    else
        line="could not read the gamma ramps" announced='' status=2
        run_captured env LD_PRELOAD="$HANGING_RESOLVER" ASAN_OPTIONS=verify_asan_link_order=0 \
            timeout 20 "$reset" --check
    fi
    took=$(( SECONDS - started ))
    expect_status "$status"
    expect_stdout "$announced"
    expect_error_line "gamma-reset: $line: the X display \"$DISPLAY\" did not answer within 5 seconds"
    grep -q "^gamma-reset: $line: " "$ERR" || fail "the line does not start as the command's own"
    [ "$took" -ge 5 ] && [ "$took" -le 7 ] || fail "took $took s, expected the deadline and a second"
    echo "ok: $command with a look-up that never returns, after $took s"
done
echo "PASS: a server that does not answer ends the run in time"
