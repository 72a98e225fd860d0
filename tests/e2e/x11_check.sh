#!/usr/bin/env bash
# gamma-reset --check on real servers: one line a monitor, named by its
# output, and one for the CRTCs that drive nothing; status 0 when every
# monitor looks neutral (the identity or near it, as a fresh server's
# k * 256), 1 when one does not, whatever the CRTCs that drive nothing
# hold, 2 with one line when the ramps cannot be read; and it never
# changes a ramp.
# Usage: x11_check.sh GAMMA_RESET CRTC_GAMMA
. "$(dirname "$0")/lib.sh"
reset=$1 probe=$2

# expect_check STATUS LINES PATTERN...: a check's status, its number of
# lines, and a line matching each pattern (grep -E, whole line).
expect_check() {
    local status=$1 lines=$2 pattern
    shift 2
    "$probe" dump > "$WORK/before"
    run_captured "$reset" --check
    expect_status "$status"
    expect_no_stderr
    [ "$(wc -l < "$OUT")" -eq "$lines" ] || { cat "$OUT" >&2; fail "expected $lines lines"; }
    for pattern in "$@"; do
        grep -qxE -- "$pattern" "$OUT" || { cat "$OUT" >&2; fail "no line like: $pattern"; }
    done
    "$probe" dump > "$WORK/after"
    cmp -s "$WORK/before" "$WORK/after" || fail "the check changed a ramp"
}
reset_all() {
    run_captured "$reset"
    expect_status 0
}
crtc='\(CRTC 0x[0-9a-f]+\)'
off='CRTC 0x[0-9a-f]+ \(off\)'

unused='14 CRTCs that drive no monitor'

# A fresh server holds entries k * 256 everywhere: neutral to the eye.
start_xorg_dummy
add_second_monitor
expect_check 0 3 "DUMMY0 $crtc: 256 entries, near the identity \(off by at most 255\)" "$unused: all neutral"
echo "ok: a fresh server: $(paste -sd'|' "$OUT")"

reset_all
expect_check 0 3 "DUMMY0 $crtc: 256 entries, exact identity" "DUMMY1 $crtc: 256 entries, exact identity" \
    "$unused: all neutral"
echo "ok: two monitors, all neutral"
run_captured "$reset" --check --json
expect_status 0
expect_no_stderr
expect_json 'd["layers"] == [] and d["status"] == 0 and [m["name"] for m in d["monitors"]] == ["DUMMY0", "DUMMY1"] and all(m["state"] == "exact" and m["screen"] == 0 and m["crtc"].startswith("0x") for m in d["monitors"]) and d["unused_crtcs"] == {"count": 14, "all_neutral": True} and d["error"] is None'
echo "ok: --check --json, all neutral"

# Skewed CRTCs that drive nothing never decide the status.
"$probe" skew-off
expect_check 0 3 "DUMMY0 $crtc: 256 entries, exact identity" "$unused: 14 not neutral \(a reset loads the identity there too\)"
echo "ok: skewed CRTCs that drive nothing: $(tail -n 1 "$OUT")"

xrandr --output DUMMY1 --gamma 1:0.8:0.6
expect_check 1 3 "DUMMY0 $crtc: 256 entries, exact identity" \
    "DUMMY1 $crtc: 256 entries, not the identity: tinted, off by up to [0-9]+ at input [0-9]+%, top red 100% green 100% blue 100%, xrandr gamma 1.00:0.80:0.60"
echo "ok: DUMMY1 tinted: $(grep '^DUMMY1' "$OUT")"

# An S-curve keeps black and white: it is no gamma curve, and says by how much.
"$probe" scurve
expect_check 1 3 "DUMMY0 $crtc: 256 entries, not the identity: another curve, off by up to 6307 at input 21%, top red 100% green 100% blue 100%"
echo "ok: an S-curve: $(grep '^DUMMY0' "$OUT")"
run_captured "$reset" --json --check
expect_status 1
expect_json 'd["status"] == 1 and d["monitors"][0]["state"] == "not" and d["monitors"][0]["largest_difference"] == 6307 and d["monitors"][0]["gamma"] is None and d["monitors"][0]["brightness"] == [100, 100, 100]'
echo "ok: the S-curve's largest difference in the JSON"

reset_all
expect_check 0 3 "DUMMY1 $crtc: 256 entries, exact identity"
kill "${SERVER_PIDS[-1]}" && wait "${SERVER_PIDS[-1]}" || true

start_xorg_dummy depth30
"$probe" skew
expect_check 1 2 "DUMMY0 $crtc: 1024 entries, not the identity: .*"
reset_all
expect_check 0 2 "DUMMY0 $crtc: 1024 entries, exact identity" "15 CRTCs that drive no monitor: all neutral"
# xrandr's own 1:1:1 rounds a 1024-entry ramp down: near, and neutral.
xrandr --output DUMMY0 --gamma 1:1:1
expect_check 0 2 "DUMMY0 $crtc: 1024 entries, (exact identity|near the identity \(off by at most [0-9]+\))"
echo "ok: depth 30, 1024 entries both ways, and xrandr's 1:1:1: $(head -n 1 "$OUT")"
kill "${SERVER_PIDS[-1]}" && wait "${SERVER_PIDS[-1]}" || true

start_xvfb
"$probe" skew
expect_check 1 1 "screen $crtc: 256 entries, not the identity: .*"
reset_all
expect_check 0 1 "screen $crtc: 256 entries, exact identity"
echo "ok: Xvfb"

# The ramps cannot be read: status 2, nothing on standard output, one line.
start_xvfb_with_cookie "$WORK/right"
while IFS='|' read -r environment reason; do
    # shellcheck disable=SC2086
    run_captured env -u DISPLAY -u WAYLAND_DISPLAY $environment "$reset" --check
    expect_status 2
    expect_stdout ""
    expect_error_line "gamma-reset: could not read the gamma ramps: $reason"
done <<CASES
|cannot open an X display: DISPLAY is not set
DISPLAY=:4093|cannot open the X display ":4093"
DISPLAY=$DISPLAY XAUTHORITY=$WORK/none|the X display "$DISPLAY" refused the connection: Authorization required
CASES
echo "ok: no display, a refused connection"
run_captured env -u DISPLAY -u WAYLAND_DISPLAY "$reset" --check --json
expect_status 2
expect_error_line "gamma-reset: could not read the gamma ramps: cannot open an X display: DISPLAY is not set"
expect_json 'd["status"] == 2 and d["monitors"] == [] and d["error"] == "cannot open an X display: DISPLAY is not set"'
echo "ok: --json when nothing can be read"
echo "PASS: --check tells each monitor's ramp and changes none"
