#!/usr/bin/env bash
# gamma-reset.exe --keep under Wine on the Xorg dummy: a tint another
# program loads through SetDeviceGammaRamp is put back, its line saying
# what it found; a mode change (ChangeDisplaySettingsExW) puts everything
# back at once, the line naming it; a second --keep exits 1 naming the
# first's process; WM_CLOSE ends it, status 0, and so does Ctrl+C in a
# terminal (SIGINT to the Wine process; under Wine a program without a
# handler of its own ends with 0 too, so this holds the status, not the
# handler).
# Usage: wine_keep.sh GAMMA_RESET_EXE GAMMA_PROBE_EXE
. "$(dirname "$0")/lib.sh"
exe=$1 probe=$2

start_xorg_dummy
start_wine_prefix
log="$WORK/keep.log"
wine "$exe" --keep </dev/null >"$log" 2>&1 &
keep=$!
SERVER_PIDS+=("$keep")
says() { tr -d '\r' < "$log" | grep -qxF -- "$1"; }
expect_says() { wait_for "the line: $1" says "$1"; }
wait_for "--keep's start" grep -q '^gamma-reset: keeping ' "$log"

run_captured wine "$exe" --keep
expect_status 1
grep -q '^gamma-reset: --keep already keeps this display (process [0-9]*)' "$ERR" || { cat "$ERR" >&2; fail "a second --keep"; }
echo "ok: --keep started, and a second refused"

wine "$probe" skew || fail "could not skew the ramp"
wait_for "the skew put back" wine "$probe" check
wait_for "its line" grep -q ': put back; it held a gamma curve' "$log"
echo "ok: a tint loaded by another program put back"

started=$(date +%s%N)
wine "$probe" mode-change || fail "no mode change"
expect_says "gamma-reset: put back after a monitor was plugged, switched on or given a new mode"
echo "ok: a mode change put everything back ($(( ($(date +%s%N) - started) / 1000000 )) ms)"

wine "$probe" close-keep || fail "no --keep window to close"
status=0
wait "$keep" || status=$?
[ "$status" -eq 0 ] || { cat "$log" >&2; fail "--keep ended with $status on WM_CLOSE"; }
tr -d '\r' < "$log" | sed -n 4p | grep -qxE 'gamma-reset: keeping the identity on .*; Ctrl\+C ends it' ||
    { cat "$log" >&2; fail "--keep's first line"; }
wine "$exe" --keep </dev/null >"$log" 2>&1 &
keep=$!
SERVER_PIDS+=("$keep")
wait_for "--keep's start again" grep -q '^gamma-reset: keeping ' "$log"
kill -INT "$keep"
status=0
wait "$keep" || status=$?
[ "$status" -eq 0 ] || { cat "$log" >&2; fail "--keep ended with $status on Ctrl+C"; }
echo "ok: Ctrl+C ends it, status 0"
echo "PASS: --keep under Wine puts back a program's tint and after a mode change, and ends on WM_CLOSE and Ctrl+C"
