#!/usr/bin/env bash
# gamma-reset --calibration on the dummy Xorg: a table profile on an
# output and formula profiles on the root window, as dispwin -I puts them,
# each loaded into its monitor's CRTC and read back; an output's profile
# wins over the root window's; a check before says each calibration is
# not loaded, and after, that it is; a damaged profile, or one too large to
# read, leaves its monitor as it is, with one line, and the others are
# loaded. The root window's profiles are numbered over the CRTCs that
# drive a monitor: with DUMMY0 off, DUMMY1 is the first.
# Usage: x11_calibration.sh GAMMA_RESET CRTC_GAMMA SET_PROFILE
. "$(dirname "$0")/lib.sh"
reset=$1 probe=$2 set_profile=$3
profiles="python3 $(dirname "$0")/icc_profiles.py"

$profiles table "Table tint" > "$WORK/table.icc"
$profiles formula "Dim room" 2.2 0.6 > "$WORK/dim.icc"
$profiles formula "Warm desk" 1.0 0.8 > "$WORK/warm.icc"

# expect_ramp OUTPUT KIND [GAMMA MAXIMUM]: the CRTC that the check names
# for OUTPUT holds the calibration, within one 16-bit step.
expect_ramp() {
    local output=$1 crtc
    shift
    crtc=$(sed -n "s/^$output (CRTC \(0x[0-9a-f]*\)).*/\1/p" "$WORK/check")
    "$probe" dump | grep "^$crtc " > "$WORK/held" || fail "no CRTC $crtc for $output"
    $profiles expect "$@" > "$WORK/wanted"
    python3 - "$WORK/held" "$WORK/wanted" <<'PYTHON' || fail "$output does not hold its calibration"
import sys
held = [int(v) for v in open(sys.argv[1]).read().split()[1:]]
wanted = [int(v) for v in open(sys.argv[2]).read().split()]
size = len(held) // 3
wanted = wanted if len(wanted) == len(held) else []
assert wanted and max(abs(a - b) for a, b in zip(held, wanted)) <= 1, (held[:8], wanted[:8])
PYTHON
}
check_lines() {
    run_captured "$reset" --check
    cp "$OUT" "$WORK/check"
}

start_xorg_dummy
add_second_monitor
"$set_profile" DUMMY0 "$WORK/table.icc"
"$set_profile" root "$WORK/warm.icc"
"$set_profile" root:1 "$WORK/dim.icc"

# Before: near the identity, as the server started, with a calibration not
# loaded; DUMMY0's own profile, not the root window's first.
check_lines
expect_status 0
grep -qxF 'DUMMY0 (CRTC '"$(sed -n 's/^DUMMY0 (CRTC \(0x[0-9a-f]*\)).*/\1/p' "$WORK/check")"'): 256 entries, near the identity (off by at most 255); the calibration of its profile "Table tint" is not loaded (gamma-reset --calibration loads it)' "$WORK/check" ||
    { cat "$WORK/check" >&2; fail "before: DUMMY0's line"; }
grep -q '^DUMMY1 .*the calibration of its profile "Dim room" is not loaded' "$WORK/check" ||
    { cat "$WORK/check" >&2; fail "before: DUMMY1's line"; }
echo "ok: before, each calibration not loaded"

run_captured "$reset" --calibration
expect_status 0
expect_stdout "$PROGRESS"
expect_no_stderr
check_lines
expect_status 0
grep -qE '^DUMMY0 \(CRTC 0x[0-9a-f]+\): 256 entries, the calibration of its profile "Table tint"$' "$WORK/check" &&
    grep -qE '^DUMMY1 \(CRTC 0x[0-9a-f]+\): 256 entries, the calibration of its profile "Dim room"$' "$WORK/check" ||
    { cat "$WORK/check" >&2; fail "after: the calibrations"; }
expect_ramp DUMMY0 table 256
expect_ramp DUMMY1 formula 256 2.2 0.6
run_captured "$reset" --check --json
expect_json '[(m["name"], m["state"], m["profile"]["name"], m["profile"]["calibration"], m["profile"]["largest_difference"]) for m in d["monitors"]] == [("DUMMY0", "calibration", "Table tint", "loaded", 0), ("DUMMY1", "calibration", "Dim room", "loaded", 0)] and d["status"] == 0'
echo "ok: both calibrations loaded and read back"

# A plain reset puts back no correction at all.
run_captured "$reset"
expect_status 0
check_lines
grep -q '^DUMMY1 .*exact identity; the calibration of its profile "Dim room" is not loaded' "$WORK/check" ||
    { cat "$WORK/check" >&2; fail "a plain reset"; }
echo "ok: a plain reset loads the identity"

# Without its own profile, DUMMY0 takes the root window's first.
"$set_profile" DUMMY0 -
run_captured "$reset" --calibration
expect_status 0
check_lines
expect_ramp DUMMY0 formula 256 1.0 0.8
echo "ok: the root window's profile where the output has none"

# A damaged profile: its monitor is left as it is, the other loaded.
head -c 100 "$WORK/table.icc" > "$WORK/cut.icc"
"$set_profile" DUMMY0 "$WORK/cut.icc"
"$probe" skew
run_captured "$reset" --calibration
expect_status 1
expect_error_line "gamma-reset: could not set the gamma ramp: DUMMY0 (CRTC $(sed -n 's/^DUMMY0 (CRTC \(0x[0-9a-f]*\)).*/\1/p' "$WORK/check")) was left as it is: its profile (the output's _ICC_PROFILE) is damaged; the other monitors were loaded"
check_lines
expect_status 1
grep -q '^DUMMY0 .*not the identity: .*; its profile "the output.s _ICC_PROFILE" is damaged$' "$WORK/check" ||
    { cat "$WORK/check" >&2; fail "the damaged profile's line"; }
expect_ramp DUMMY1 formula 256 2.2 0.6
echo "ok: a damaged profile"

# A profile past the 4 MiB that are read: named, not read, and not called
# damaged.
python3 - "$WORK/table.icc" "$WORK/big.icc" <<'PYTHON'
import sys
profile = bytearray(open(sys.argv[1], "rb").read())
profile += bytes(5 * 2**20 - len(profile))
profile[0:4] = len(profile).to_bytes(4, "big")
open(sys.argv[2], "wb").write(profile)
PYTHON
"$set_profile" DUMMY0 "$WORK/big.icc"
run_captured "$reset" --calibration
expect_status 1
expect_error_line "gamma-reset: could not set the gamma ramp: DUMMY0 (CRTC $(sed -n 's/^DUMMY0 (CRTC \(0x[0-9a-f]*\)).*/\1/p' "$WORK/check")) was left as it is: its profile (the output's _ICC_PROFILE) cannot be read: it is larger than 4 MiB, the most that is read; the other monitors were loaded"
check_lines
grep -q '^DUMMY0 .*; its profile "the output.s _ICC_PROFILE" cannot be read: it is larger than 4 MiB, the most that is read$' "$WORK/check" ||
    { cat "$WORK/check" >&2; fail "the large profile's line"; }
echo "ok: a profile too large to read"

# DUMMY0 off: its CRTC drives nothing, and DUMMY1 is the screen's first
# monitor, whose profile is the root window's _ICC_PROFILE.
"$set_profile" DUMMY0 -
xrandr --output DUMMY0 --off
run_captured "$reset" --calibration
expect_status 0
check_lines
expect_ramp DUMMY1 formula 256 1.0 0.8
echo "ok: the root window's profiles numbered over the monitors only"

# --check --calibration is refused, as mistyped options are.
run_captured "$reset" --check --calibration
expect_status 2
expect_error_line 'gamma-reset: "--calibration" does not go with --check (gamma-reset --help lists the options)'
echo "PASS: calibrations from the outputs' and the root window's profiles, loaded, read back and checked"
