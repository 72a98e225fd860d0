#!/usr/bin/env bash
# Standard output that cannot be written to changes nothing: the ramp is
# still loaded and the status is 0.
# Usage: x11_output_errors.sh GAMMA_RESET CRTC_GAMMA
. "$(dirname "$0")/lib.sh"
reset=$1 probe=$2

start_xvfb
expect_reset_with() {
    "$probe" skew
    STATUS=0
    "$@" || STATUS=$?
    [ "$STATUS" -eq 0 ] || fail "status $STATUS with $1"
    "$probe" check >/dev/null || fail "ramp not reset with $1"
}
closed_stdout() { "$reset" >&- 2>"$ERR"; }
full_device() { "$reset" >/dev/full 2>"$ERR"; }
gone_reader() {
    # The reader has exited before the program writes; the status is kept
    # in a file, since the pipeline's own is the reader's.
    { sleep 0.5; "$reset" 2>"$ERR"; echo $? > "$WORK/writer-status"; } | true
    return "$(cat "$WORK/writer-status")"
}
for case in closed_stdout full_device gone_reader; do
    expect_reset_with "$case"
    expect_no_stderr
done
echo "PASS: output errors do not change the outcome"
