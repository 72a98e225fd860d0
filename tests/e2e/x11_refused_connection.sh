#!/usr/bin/env bash
# A server that checks the X authority: with the session's cookie the ramp
# is reset; with a wrong one or none, standard error holds exactly one line,
# with the server's own reason.
# Usage: x11_refused_connection.sh GAMMA_RESET CRTC_GAMMA
. "$(dirname "$0")/lib.sh"
reset=$1 probe=$2

start_xvfb_with_cookie "$WORK/right"
xauth -q -f "$WORK/wrong" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "${COOKIE//?/f}" 2>/dev/null

XAUTHORITY="$WORK/right" "$probe" skew
while IFS='|' read -r authority status reason; do
    run_captured env XAUTHORITY="$authority" "$reset"
    expect_status "$status"
    expect_stdout "$PROGRESS"
    if [ -z "$reason" ]; then
        expect_no_stderr
        XAUTHORITY="$WORK/right" "$probe" check >/dev/null || fail "not reset with the right cookie"
    else
        expect_error_line "could not set the gamma ramp: the X display \"$DISPLAY\" refused the connection: $reason"
    fi
    echo "ok: $authority: status $STATUS"
done <<CASES
$WORK/right|0|
$WORK/wrong|1|Invalid MIT-MAGIC-COOKIE-1 key (is XAUTHORITY the session's?)
$WORK/none|1|Authorization required, but no authorization protocol specified (is XAUTHORITY the session's?)
CASES
echo "PASS: refused connections give the server's reason in one line"
