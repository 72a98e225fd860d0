#!/usr/bin/env bash
# A reset and a check of every ramp run clean under memcheck: no errors,
# no definite leaks.
# Usage: x11_valgrind.sh GAMMA_RESET CRTC_GAMMA
. "$(dirname "$0")/lib.sh"
reset=$1 probe=$2

start_xorg_dummy
"$probe" skew
run_captured valgrind --quiet --error-exitcode=99 --leak-check=full \
    --errors-for-leak-kinds=definite "$reset"
expect_status 0
expect_stdout "$PROGRESS"
expect_no_stderr
"$probe" check >/dev/null || fail "ramp not reset under valgrind"
run_captured valgrind --quiet --error-exitcode=99 --leak-check=full \
    --errors-for-leak-kinds=definite "$reset" --check
expect_status 0
expect_no_stderr
[ "$(grep -c 'exact identity$' "$OUT")" -eq 2 ] && grep -qx '14 CRTCs that drive no monitor: all neutral' "$OUT" ||
    fail "the check under valgrind"
echo "PASS: clean under valgrind"
