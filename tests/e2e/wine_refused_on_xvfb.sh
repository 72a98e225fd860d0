#!/usr/bin/env bash
# Under Wine on Xvfb, which has no VidMode, no display takes a ramp: a reset
# gives the same three lines, the reason on standard error and status 1, a
# check status 2, and neither waits for a key when its input is no console
# (nothing, a file or a pipe), as from a script or a launcher.
# Usage: wine_refused_on_xvfb.sh GAMMA_RESET_EXE
. "$(dirname "$0")/lib.sh"
exe=$1

start_xvfb
start_wine_prefix
none='no display has a gamma ramp'
echo > "$WORK/input-file"
while IFS='|' read -r input argument status stdout error; do
    started=$SECONDS
    STATUS=0
    case $input in
        null) wine "$exe" $argument </dev/null >"$OUT" 2>"$ERR" || STATUS=$? ;;
        file) wine "$exe" $argument <"$WORK/input-file" >"$OUT" 2>"$ERR" || STATUS=$? ;;
        pipe) echo | wine "$exe" $argument >"$OUT" 2>"$ERR" || STATUS=$? ;;
    esac
    took=$(( SECONDS - started ))
    expect_status "$status"
    expect_stdout "$stdout"
    expect_error_line "$error"
    [ "$took" -lt 15 ] || fail "input $input: waited $took s"
    echo "ok: ${argument:-reset}, input $input: status $STATUS in $took s"
done <<CASES
null||1|$PROGRESS_CRLF|gamma-reset: could not set the gamma ramp: $none
file||1|$PROGRESS_CRLF|gamma-reset: could not set the gamma ramp: $none
pipe||1|$PROGRESS_CRLF|gamma-reset: could not set the gamma ramp: $none
null|--check|2||gamma-reset: could not read the gamma ramps: $none
pipe|--check|2||gamma-reset: could not read the gamma ramps: $none
CASES
# Both streams into one log, as a launcher keeps them: in the order written.
wine "$exe" > "$WORK/log" 2>&1 </dev/null || true
printf '%bgamma-reset: could not set the gamma ramp: %s\r\n' "$PROGRESS_CRLF" "$none" > "$WORK/expected-log"
cmp -s "$WORK/log" "$WORK/expected-log" || { od -c "$WORK/log" >&2; fail "the log is out of order"; }
echo "ok: one log, in order"
echo "PASS: a display without a ramp is reported, and nothing waits"
