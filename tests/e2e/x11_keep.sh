#!/usr/bin/env bash
# gamma-reset --keep on the Xorg dummy with two monitors: a tint that
# xrandr or a one-shot redshift loads is put back, its line saying what it
# found; DUMMY1 switched on, with a tint, in one xrandr call is put back at
# once, the line naming the event, and so is a resume (a small logind of
# the test's own, on a private system bus, sends PrepareForSleep(false));
# SIGUSR1 pauses and goes on; a running redshift is named and left alone
# until it ends; a change that comes back again and again is named and
# left; a second --keep exits 1 naming the first; SIGTERM ends it at once,
# status 0; the X server gone ends it, status 1.
# A check names the --keep that holds its display; --keep --calibration
# keeps a profile's curve.
# Usage: x11_keep.sh GAMMA_RESET CRTC_GAMMA FAKE_LOGIND SET_PROFILE
. "$(dirname "$0")/lib.sh"
reset=$1 logind=$3 set_profile=$4

start_xorg_dummy
start_system_bus
"$logind" </dev/null >"$WORK/logind.out" 2>&1 &
fake_logind=$!
SERVER_PIDS+=("$fake_logind")
wait_for "the fake logind" grep -qx ready "$WORK/logind.out"

log="$WORK/keep.log"
# start_keep: a --keep in the background, its lines in $log, its process
# id in KEEP.
start_keep() {
    : > "$log"
    "$reset" --keep "$@" </dev/null >"$log" 2>&1 &
    KEEP=$!
    SERVER_PIDS+=("$KEEP")
    wait_for "--keep's start" grep -q '^gamma-reset: keeping ' "$log"
}
says() { grep -qxF -- "$1" "$log"; }
expect_says() { wait_for "the line: $1" says "$1"; }
expect_check() {  # STATUS: what a check says now
    check_status_is "$1" "$reset" || { "$reset" --check >&2; fail "a check's status is not $1"; }
}

start_keep
expect_says "gamma-reset: keeping the identity on DUMMY0; SIGUSR1 pauses it, SIGTERM ends it"
head -n 3 "$log" | cmp -s - <(printf "$PROGRESS") || { cat "$log" >&2; fail "--keep did not reset first"; }
run_captured "$reset" --keep
expect_status 1
expect_stdout ''
expect_error_line "gamma-reset: --keep already keeps this display (process $KEEP)"
run_captured "$reset" --check
expect_status 0
keeps="gamma-reset --keep (process $KEEP): running (it keeps the identity, and puts back any other ramp): to load another ramp, stop it (kill $KEEP, or kill -USR1 to pause it)"
grep -qxF "$keeps" "$OUT" || { cat "$OUT" >&2; fail "the check does not name --keep"; }
run_captured "$reset" --check --json
expect_json 'layer("gamma-reset --keep")["process_id"] == '"$KEEP"' and layer("gamma-reset --keep")["colours"] is False'
echo "ok: --keep started, a second refused, and a check names it"

# A tint loaded between events: put back within about a second.
xrandr --output DUMMY0 --gamma 0.8:0.8:0.8
expect_says "gamma-reset: DUMMY0: put back; it held a gamma curve, xrandr gamma 0.80:0.80:0.80"
expect_check 0
redshift -m randr -P -O 4500 >/dev/null 2>&1 || fail "redshift -O 4500"
expect_says "gamma-reset: DUMMY0: put back; it held a warm tint of about 4500 K, as night-light tools set"
expect_check 0
echo "ok: tints of xrandr and of a one-shot redshift put back"

# DUMMY1 switched on with a tint, in the same call: put back at once.
xrandr --addmode DUMMY1 1280x960
started=$(date +%s%N)
xrandr --output DUMMY1 --mode 1280x960 --right-of DUMMY0 --gamma 0.6:0.6:0.6
expect_says "gamma-reset: put back after a monitor was plugged, switched on or given a new mode"
took=$(( ($(date +%s%N) - started) / 1000000 ))
expect_check 0
[ "$took" -lt 900 ] || fail "the putting back after the event took $took ms"
# A resume, as logind tells it: put back, whatever the read-back says.
kill -USR1 "$fake_logind"
expect_says "gamma-reset: put back after a resume"
echo "ok: a monitor switched on ($took ms) and a resume each put everything back"

# Paused, it leaves a tint; going on, it puts it back.
kill -USR1 "$KEEP"
expect_says "gamma-reset: paused; SIGUSR1 goes on"
xrandr --output DUMMY0 --gamma 0.7:0.7:0.7
sleep 2.5
expect_check 1
kill -USR1 "$KEEP"
expect_says "gamma-reset: going on"
wait_for "the tint put back after the pause" check_status_is 0 "$reset"
echo "ok: SIGUSR1 pauses and goes on"

# A running redshift keeps its tint: --keep steps aside, names it once,
# and puts the ramps back once it has ended.
redshift -m randr -l 0:0 -t 4500:4500 -r >"$WORK/redshift.log" 2>&1 &
tool=$!
SERVER_PIDS+=("$tool")
expect_says "gamma-reset: stepping aside while redshift (process $tool) runs; the ramps are put back when it ends"
sleep 2.5
expect_check 1
[ "$(grep -c 'stepping aside' "$log")" -eq 1 ] || { cat "$log" >&2; fail "stepping aside said more than once"; }
# redshift puts back the ramps it found as it ends; a tool that leaves its
# tint (here a script of redshift's name that loads one and stays) has it
# put back once it has gone.
kill "$tool"
wait "$tool" 2>/dev/null || true
wait_for "the ramps back after redshift" check_status_is 0 "$reset"
printf '#!/bin/sh\nredshift -m randr -P -O 3500 >/dev/null 2>&1\nsleep 600 &\ntrap "kill $!; exit" TERM\nwait\n' > "$WORK/redshift"
chmod 0755 "$WORK/redshift"
"$WORK/redshift" &
tool=$!
SERVER_PIDS+=("$tool")
expect_says "gamma-reset: stepping aside while redshift (process $tool) runs; the ramps are put back when it ends"
kill "$tool"
expect_says "gamma-reset: DUMMY0: put back (what it stepped aside for has ended); it held a warm tint of about 3500 K, as night-light tools set"
expect_check 0
echo "ok: a running redshift named and left alone, the ramps back once it ended"

# The same change again and again, from something the check does not
# know: named once it came back a third time, and left.
for _ in $(seq 12); do xrandr --output DUMMY0 --gamma 0.9:0.9:0.9; sleep 0.5; done &
fighter=$!
expect_says "gamma-reset: something sets DUMMY0 to a gamma curve, xrandr gamma 0.90:0.90:0.90 again and again: left alone until the next event"
wait "$fighter"
sleep 1.5
expect_check 1
echo "ok: a change that comes back again and again is named and left"

# SIGTERM ends it at once, with status 0, leaving the ramps as they are.
# (Then --calibration: a profile's curve is kept, and put back.)
started=$(date +%s%N)
kill "$KEEP"
status=0
wait "$KEEP" || status=$?
took=$(( ($(date +%s%N) - started) / 1000000 ))
[ "$status" -eq 0 ] || fail "--keep ended with $status on SIGTERM"
[ "$took" -lt 1000 ] || fail "--keep took $took ms to end"
echo "ok: SIGTERM ended it in $took ms, status 0"

python3 "$E2E_DIR/icc_profiles.py" formula "Dim room" 1.0 0.6 > "$WORK/dim.icc"
"$set_profile" DUMMY0 "$WORK/dim.icc"
start_keep --calibration
expect_says "gamma-reset: keeping each monitor's calibration on DUMMY0, DUMMY1; SIGUSR1 pauses it, SIGTERM ends it"
xrandr --output DUMMY0 --gamma 0.8:0.8:0.8
expect_says "gamma-reset: DUMMY0: put back; it held a gamma curve, xrandr gamma 0.80:0.80:0.80"
run_captured "$reset" --check
grep -q '^DUMMY0 (CRTC 0x[0-9a-f]*): 256 entries, the calibration of its profile "Dim room"' "$OUT" ||
    { cat "$OUT" >&2; fail "--keep --calibration did not keep the profile's curve"; }
kill "$KEEP"
wait "$KEEP" || true
"$set_profile" DUMMY0 -
echo "ok: --keep --calibration keeps a profile's curve"

# The X server gone: a line, and status 1.
start_keep
kill "${SERVER_PIDS[0]}"
status=0
wait "$KEEP" || status=$?
[ "$status" -eq 1 ] || { cat "$log" >&2; fail "--keep ended with $status when the X server went"; }
grep -qxF "gamma-reset: the display has gone: nothing more to keep" "$log" || { cat "$log" >&2; fail "no line for the X server gone"; }
echo "PASS: --keep puts back what changes the ramps, on events at once, steps aside and never fights"
