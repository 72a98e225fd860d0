#!/usr/bin/env bash
# An untrusted connection (what ssh -X makes; here a cookie from xauth
# generate ... untrusted) is hidden RandR: the reason says so and names the
# way out, for a reset and a check alike, and the trusted cookie of the
# same server resets.
# Usage: x11_untrusted.sh GAMMA_RESET CRTC_GAMMA
. "$(dirname "$0")/lib.sh"
reset=$1 probe=$2

trusted="$WORK/trusted" untrusted="$WORK/untrusted"
start_xvfb_with_cookie "$trusted" +extension SECURITY
cp "$trusted" "$untrusted"
# xauth asks the server for the cookie over the connection it opens with
# the file's trusted one, then writes the untrusted one in its place.
XAUTHORITY="$untrusted" xauth -q -f "$untrusted" generate "$DISPLAY" . untrusted
cmp -s "$trusted" "$untrusted" && fail "xauth made no untrusted cookie"

hidden="the X display \"$DISPLAY\" hides RandR from this untrusted connection (as ssh -X makes): use ssh -Y or a trusted X authority"
XAUTHORITY="$trusted" "$probe" skew
run_captured env XAUTHORITY="$untrusted" "$reset"
expect_status 1
expect_stdout "$PROGRESS"
expect_error_line "gamma-reset: could not set the gamma ramp: $hidden"
run_captured env XAUTHORITY="$untrusted" "$reset" --check
expect_status 2
expect_stdout ""
expect_error_line "gamma-reset: could not read the gamma ramps: $hidden"
! XAUTHORITY="$trusted" "$probe" check >/dev/null || fail "the untrusted runs changed the ramp"

run_captured env XAUTHORITY="$trusted" "$reset"
expect_status 0
expect_no_stderr
XAUTHORITY="$trusted" "$probe" check >/dev/null || fail "the trusted cookie did not reset"
echo "PASS: an untrusted connection is told so; a trusted one resets"
