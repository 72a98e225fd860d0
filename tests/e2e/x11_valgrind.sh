#!/usr/bin/env bash
# A check of skewed ramps, a reset, and a check of every ramp run clean
# under memcheck: no errors, no definite leaks.
# Usage: x11_valgrind.sh GAMMA_RESET CRTC_GAMMA
. "$(dirname "$0")/lib.sh"
reset=$1 probe=$2

start_xorg_dummy
"$probe" skew
# A check of ramps that are off runs every step of judging them.
run_captured valgrind --quiet --error-exitcode=99 --leak-check=full \
    --errors-for-leak-kinds=definite "$reset" --check
expect_status 1
expect_no_stderr
grep -q '^DUMMY0 (CRTC 0x[0-9a-f]*): 256 entries, not the identity: ' "$OUT" || fail "the skewed check under valgrind"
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
[ "$(grep -c 'exact identity$' "$OUT")" -eq 1 ] && grep -qx '15 CRTCs that drive no monitor: all neutral' "$OUT" ||
    { cat "$OUT" >&2; fail "the check under valgrind"; }
echo "PASS: clean under valgrind"
