#!/usr/bin/env bash
# Under Wine on the Xorg dummy: a check of a ramp that is not neutral names
# a program known to set the ramp again (here the probe, copied to
# flux.exe and left running), with its process id and what stops it, in
# the lines and the document, and a reset over that ramp names it after it
# takes; with the ramp neutral, or the program gone, nothing is said of it.
# Usage: wine_programs.sh GAMMA_RESET_EXE GAMMA_PROBE_EXE
. "$(dirname "$0")/lib.sh"
exe=$1 probe=$2

start_xorg_dummy
start_wine_prefix
cp "$probe" "$WORK/flux.exe"
wine "$WORK/flux.exe" linger > /dev/null 2>&1 &
tool=$!
SERVER_PIDS+=("$tool")
line='flux\.exe \(process [0-9]+\): running \(it keeps setting the gamma ramp, so a reset will not last\): quit it, or end it in Task Manager'
wine "$probe" skew || fail "could not skew the ramp"
for _ in $(seq 100); do
    run_captured wine "$exe" --check
    tr -d '\r' < "$OUT" | grep -qxE "$line" && break
    sleep 0.2
done
tr -d '\r' < "$OUT" > "$WORK/check"
expect_status 1
grep -qxE "$line" "$WORK/check" || { cat "$WORK/check" >&2; fail "flux.exe is not named"; }
run_captured wine "$exe" --check --json
tr -d '\r' < "$OUT" > "$WORK/json" && mv "$WORK/json" "$OUT"
expect_json '[p["name"] for p in d["layers"] if p["kind"] == "program"] == ["flux.exe"] and layer("flux.exe")["process_id"] > 0'
echo "ok: flux.exe named while it runs"
# A reset over the skewed ramp takes, and says what sets it again.
run_captured wine "$exe"
expect_status 0
tr -d '\r' < "$ERR" > "$WORK/reset-err"
grep -qxE "gamma-reset: the ramps were reset, but something sets them again: $line" "$WORK/reset-err" ||
    { cat "$WORK/reset-err" >&2; fail "the reset does not name flux.exe"; }
# Over a neutral ramp, nothing is looked for.
run_captured wine "$exe"
expect_status 0
expect_no_stderr
run_captured wine "$exe" --check
expect_status 0
! grep -q 'keeps setting' "$OUT" || fail "a program was looked for with every ramp neutral"
wine taskkill /f /im flux.exe > /dev/null 2>&1 || true
wait "$tool" 2>/dev/null || true
wine "$probe" skew
run_captured wine "$exe" --check
expect_status 1
! grep -q 'keeps setting' "$OUT" || { cat "$OUT" >&2; fail "flux.exe named after it ended"; }
echo "PASS: a program that sets the ramp again is named under Wine"
