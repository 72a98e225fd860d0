#!/usr/bin/env bash
# The Windows program under Wine on a real X server with VidMode turns a
# gamma 2.2 ramp back into the identity, with the exact CR LF output, with
# and with plain words for arguments.
# Usage: wine_resets_dummy_xorg.sh GAMMA_RESET_EXE GAMMA_PROBE_EXE
. "$(dirname "$0")/lib.sh"
exe=$1 probe=$2

start_xorg_dummy
start_wine_prefix
for args in "" "reset now 42"; do
    wine "$probe" skew || fail "could not load the skewed ramp"
    # shellcheck disable=SC2086
    run_captured wine "$exe" $args
    expect_status 0
    expect_stdout "$PROGRESS_CRLF"
    expect_no_stderr
    wine "$probe" check || fail "the ramp is not the identity"
done
echo "PASS: Wine reset the ramp exactly"
