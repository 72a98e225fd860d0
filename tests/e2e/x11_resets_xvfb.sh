#!/usr/bin/env bash
# On Xvfb's single CRTC the ramp comes back as the exact identity.
# Usage: x11_resets_xvfb.sh GAMMA_RESET CRTC_GAMMA
. "$(dirname "$0")/lib.sh"
reset=$1 probe=$2

start_xvfb
"$probe" skew
! "$probe" check >/dev/null || fail "the skewed ramp did not take"
run_captured "$reset"
expect_status 0
expect_stdout "$PROGRESS"
expect_no_stderr
"$probe" check
echo "PASS: Xvfb reset exactly"
