#!/usr/bin/env bash
# --monitor NAME on the dummy Xorg with two monitors: a reset loads only the
# chosen monitors' CRTCs and leaves the others, the CRTCs that drive
# nothing included, as they were; a check reads only them; a name that is
# no monitor's is refused with status 2, naming those there are, and
# touches nothing: the three lines of a reset, then the refusal; an output
# that is there but drives no CRTC is named as not connected or off; a
# name is matched whole, without the spaces around it.
# Usage: x11_monitor.sh GAMMA_RESET CRTC_GAMMA
. "$(dirname "$0")/lib.sh"
reset=$1 probe=$2

start_xorg_dummy
add_second_monitor
crtc='\(CRTC 0x[0-9a-f]+\)'

"$probe" skew
run_captured "$reset" --monitor DUMMY1
expect_status 0
expect_stdout "$PROGRESS"
run_captured "$reset" --check
expect_status 1
grep -qxE "DUMMY1 $crtc: 256 entries, exact identity" "$OUT" || { cat "$OUT" >&2; fail "DUMMY1 was not reset"; }
grep -qE "^DUMMY0 $crtc: 256 entries, not the identity" "$OUT" || { cat "$OUT" >&2; fail "DUMMY0 was touched"; }
grep -qx '14 CRTCs that drive no monitor: 14 not neutral (a reset loads the identity there too)' "$OUT" ||
    { cat "$OUT" >&2; fail "the CRTCs that drive nothing were touched"; }
echo "ok: --monitor DUMMY1 reset DUMMY1 alone"

run_captured "$reset" --check --monitor DUMMY0
expect_status 1
[ "$(wc -l < "$OUT")" -eq 1 ] && grep -qE "^DUMMY0 $crtc: 256 entries, not the identity" "$OUT" ||
    { cat "$OUT" >&2; fail "a check of DUMMY0 alone"; }
run_captured "$reset" --monitor=DUMMY0 --check --json
expect_json 'd["status"] == 1 and [m["name"] for m in d["monitors"]] == ["DUMMY0"] and d["unused_crtcs"]["count"] == 0'
echo "ok: a check of the chosen monitor alone"

run_captured "$reset" --monitor=DUMMY0 --monitor DUMMY1
expect_status 0
run_captured "$reset" --check
expect_status 0
[ "$(grep -c 'exact identity$' "$OUT")" -eq 2 ] || { cat "$OUT" >&2; fail "both chosen monitors are not reset"; }
echo "ok: two chosen monitors"

# A name that is no monitor's, for a reset and a check: nothing is touched.
"$probe" skew
"$probe" dump > "$WORK/before"
for command in "" --check; do
    while IFS='|' read -r name reason; do
        # shellcheck disable=SC2086
        run_captured "$reset" $command --monitor "$name"
        expect_status 2
        if [ -z "$command" ]; then expect_stdout "$PROGRESS"; else expect_stdout ''; fi
        expect_error_line "gamma-reset: $reason"
    done <<CASES
HDMI-9|no monitor is named "HDMI-9"; the monitors are: DUMMY0, DUMMY1
DUMMY|no monitor is named "DUMMY"; the monitors are: DUMMY0, DUMMY1
DUMMY5|DUMMY5 is not connected
CASES
done
# A name pasted with a space after it is the name.
run_captured "$reset" --check --monitor "DUMMY1 "
expect_status 1
grep -qxE "DUMMY1 $crtc: 256 entries, not the identity.*" "$OUT" || { cat "$OUT" >&2; fail "DUMMY1 with a space"; }
"$probe" dump > "$WORK/after"
cmp -s "$WORK/before" "$WORK/after" || fail "an unknown name touched a ramp"
run_captured "$reset" --monitor
expect_status 2
expect_error_line 'gamma-reset: "--monitor" needs a monitor'"'"'s name'
echo "ok: an unknown name, and none"
echo "PASS: --monitor chooses the monitors"
