#!/usr/bin/env bash
# On a two-monitor Xorg, every CRTC (both monitors and the 14 that are off)
# comes back as the exact identity, whatever arguments are given.
# Usage: x11_resets_two_monitors.sh GAMMA_RESET CRTC_GAMMA
. "$(dirname "$0")/lib.sh"
reset=$1 probe=$2

start_xorg_dummy
add_second_monitor
for args in "" "--help" "-x 1 2 3"; do
    "$probe" skew
    ! "$probe" check >/dev/null || fail "the skewed ramps did not take"
    # shellcheck disable=SC2086
    run_captured "$reset" $args
    expect_status 0
    expect_stdout "$PROGRESS"
    expect_no_stderr
    "$probe" check > "$WORK/check" || { cat "$WORK/check" >&2; fail "not every CRTC is the identity"; }
    [ "$(grep -c 'exact identity' "$WORK/check")" -eq 16 ] || fail "expected 16 CRTCs"
done
echo "PASS: both monitors and every other CRTC reset exactly"
