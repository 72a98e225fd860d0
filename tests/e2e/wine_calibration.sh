#!/usr/bin/env bash
# The Windows exe with calibrations, under Wine on the dummy Xorg: Wine's
# GetICMProfileW gives a display the root window's _ICC_PROFILE (copied
# into its colour folder), so a profile put there as dispwin -I puts it is
# the display's. --calibration loads its calibration, read back with
# GetDeviceGammaRamp; a check before says it is not loaded, after that it
# is; a profile without a calibration gives the identity; a damaged profile
# leaves the display as it is, one line for all such displays. The exe must not call Wine's
# WcsGetDefaultColorProfile, a stub that ends the process.
# Through the test's hooks a display gets a profile file of its own: a
# damaged one leaves that display alone and the others are loaded; a plain
# reset asks for no profile, a check for each display's. A profile with an
# MHC2 tag is named as Windows' own calibration.
# Usage: wine_calibration.sh GAMMA_RESET_EXE GAMMA_PROBE_EXE LAUNCH_HOOKED_EXE HOOKS_DLL
. "$(dirname "$0")/lib.sh"
exe=$1 probe=$2 launch=$3 hooks=$4
profiles="python3 $E2E_DIR/icc_profiles.py"

# The root window's profile is set from this machine, as on a desktop.
cc -o "$WORK/set-profile" "$E2E_DIR/../x11/set_profile.c" $(pkg-config --cflags --libs xcb xcb-randr) ||
    fail "could not build set-profile"
$profiles formula "Dim room" 2.2 0.6 > "$WORK/dim.icc"

# expect_ramp KIND [GAMMA MAXIMUM]: the screen holds the calibration. Wine
# on the dummy keeps an entry's high byte alone (k x 257), so within 257.
expect_ramp() {
    wine "$probe" dump | tr -d '\r' > "$WORK/held" || fail "could not read the ramp"
    $profiles expect "$1" 256 "${@:2}" > "$WORK/wanted"
    python3 - "$WORK/held" "$WORK/wanted" <<'PYTHON' || fail "the display does not hold the calibration"
import sys
held = [int(v) for v in open(sys.argv[1]).read().split()]
wanted = [int(v) for v in open(sys.argv[2]).read().split()]
assert len(held) == len(wanted) == 768 and max(abs(a - b) for a, b in zip(held, wanted)) <= 257, (held[:8], wanted[:8])
PYTHON
}
display_line='^\\\\\.\\DISPLAY1 \([^)]*\): 256 entries, '

start_xorg_dummy
"$WORK/set-profile" root "$WORK/dim.icc"
start_wine_prefix

wine "$probe" skew || fail "could not load the skewed ramp"
run_captured wine "$exe" --check
expect_status 1
grep -qE "${display_line}not the calibration of its profile \"[0-9a-f]+\.icm\" \(off by up to [0-9]+ from it, at input [0-9]+%\); the ramp itself: " "$OUT" ||
    { cat "$OUT" "$ERR" >&2; fail "before: the check's line"; }
echo "ok: before, the calibration is not loaded: $(tr -d '\r' < "$OUT")"

run_captured wine "$exe" --calibration
expect_status 0
expect_stdout "$PROGRESS_CRLF"
expect_no_stderr
expect_ramp formula 2.2 0.6
run_captured wine "$exe" --check
expect_status 0
grep -qE "${display_line}the calibration of its profile \"[0-9a-f]+\.icm\".$" "$OUT" ||
    { cat "$OUT" "$ERR" >&2; fail "after: the check's line"; }
run_captured wine "$exe" --check --json
expect_json '[(m["state"], m["profile"]["calibration"]) for m in d["monitors"]] == [("calibration", "loaded")] and d["monitors"][0]["profile"]["name"].endswith(".icm") and d["status"] == 0'
echo "ok: the root window's calibration loaded, read back and checked"

# A plain reset puts back no correction at all.
run_captured wine "$exe"
expect_status 0
wine "$probe" check || fail "a plain reset did not load the identity"
run_captured wine "$exe" --check
expect_status 0
grep -qE "${display_line}exact identity; the calibration of its profile \"[0-9a-f]+\.icm\" is not loaded \(gamma-reset --calibration loads it\).$" "$OUT" ||
    { cat "$OUT" "$ERR" >&2; fail "a plain reset: the check's line"; }
echo "ok: a plain reset loads the identity"

# A damaged profile: the display is left as it is.
head -c 100 "$WORK/dim.icc" > "$WORK/cut.icc"
"$WORK/set-profile" root "$WORK/cut.icc"
wine "$probe" skew || fail "could not load the skewed ramp"
wine "$probe" dump > "$WORK/skewed"
run_captured wine "$exe" --calibration
expect_status 1
expect_error_line 'gamma-reset: could not set the gamma ramp: \\.\DISPLAY1 was left as it is: its profile (c:\windows\system32\spool\drivers\color\'
grep -qE '\.icm\) is damaged.$' "$ERR" || { cat "$ERR" >&2; fail "the damaged profile's line"; }
wine "$probe" dump | cmp -s - "$WORK/skewed" || fail "the display with a damaged profile was changed"
run_captured wine "$exe" --check
expect_status 1
grep -qE "${display_line}not the identity: .*; its profile \"[0-9a-f]+\.icm\" is damaged.$" "$OUT" ||
    { cat "$OUT" "$ERR" >&2; fail "the damaged profile's check line"; }
echo "ok: a damaged profile"

# Two displays, each given the same damaged profile by Wine: one line for
# both, and neither is touched.
stop_wine_prefix
add_second_monitor
start_wine_prefix two-monitors
wine "$probe" skew || fail "could not load the skewed ramp"
run_captured wine "$exe" --calibration
expect_status 1
expect_error_line 'gamma-reset: could not set the gamma ramp: \\.\DISPLAY1 was left as it is: its profile (c:\windows\system32\spool\drivers\color\'
grep -qE '\.icm\) is damaged \(and 1 more display\).$' "$ERR" || { cat "$ERR" >&2; fail "two damaged profiles' line"; }
wine "$probe" check >/dev/null && fail "a display with a damaged profile was changed"
echo "ok: two displays with damaged profiles"

# DISPLAY2 given a damaged profile of its own, DISPLAY1 the root window's:
# DISPLAY1 is loaded (Wine's one ramp of the X screen holds it), DISPLAY2's
# line says the others were.
log="$WORK/hooks.log"
export GAMMA_HOOK_LOG="Z:${log//\//\\}"
"$WORK/set-profile" root "$WORK/dim.icc"
cp "$WORK/cut.icc" "$WINEPREFIX/drive_c/cut.icc"
: > "$log"
GAMMA_HOOK_PROFILE='\\.\DISPLAY2=C:\cut.icc;' run_captured wine "$launch" "$hooks" "$exe" --calibration
expect_status 1
expect_error_line 'gamma-reset: could not set the gamma ramp: \\.\DISPLAY2 was left as it is: its profile (C:\cut.icc) is damaged; the other displays were loaded'
expect_ramp formula 2.2 0.6
echo "ok: one display's damaged profile, the other display loaded"

# DISPLAY2's profile file is gone: the same verdict for the reset and the
# check, in the system's words. The reset leaves that display as it is;
# the check's status is not changed by it.
wine "$probe" skew || fail "could not load the skewed ramp"
GAMMA_HOOK_PROFILE='\\.\DISPLAY2=C:\gone.icm;' run_captured wine "$launch" "$hooks" "$exe" --calibration
expect_status 1
expect_error_line 'gamma-reset: could not set the gamma ramp: \\.\DISPLAY2 was left as it is: its profile (C:\gone.icm) cannot be read: '
grep -qF '; the other displays were loaded' "$ERR" || { cat "$ERR" >&2; fail "the unreadable profile's line"; }
expect_ramp formula 2.2 0.6
wine "$exe" >/dev/null || fail "could not reset"
GAMMA_HOOK_PROFILE='\\.\DISPLAY2=C:\gone.icm;' run_captured wine "$launch" "$hooks" "$exe" --check
expect_status 0
grep -qE '^\\\\\.\\DISPLAY2 .*; its profile "gone.icm" cannot be read: .+$' "$OUT" ||
    { cat "$OUT" "$ERR" >&2; fail "the unreadable profile's check line"; }
GAMMA_HOOK_PROFILE='\\.\DISPLAY2=C:\gone.icm;' run_captured wine "$launch" "$hooks" "$exe" --check --json
expect_json '[m["profile"]["calibration"] for m in d["monitors"]] == ["not loaded", "unreadable"] and d["monitors"][1]["profile"]["unreadable"] and d["monitors"][0]["profile"]["unreadable"] is None and d["status"] == 0'
echo "ok: a profile whose file is gone cannot be read, for the reset and the check alike"

# A profile whose name and path run far past 128 and 400 bytes of UTF-8:
# named in full, and read.
long_folder=$(python3 -c 'print("\u8272" * 80)') long_name=$(python3 -c 'print("\u5f69" * 60 + ".icm")')
mkdir "$WINEPREFIX/drive_c/$long_folder"
cp "$WORK/dim.icc" "$WINEPREFIX/drive_c/$long_folder/$long_name"
GAMMA_HOOK_PROFILE="\\\\.\\DISPLAY2=C:\\$long_folder\\$long_name;" run_captured wine "$launch" "$hooks" "$exe" --check --json
expect_json "[(m['profile']['name'], m['profile']['calibration']) for m in d['monitors']][1] == ('$long_name', 'not loaded')"
echo "ok: a profile's long name and path in full"

# A plain reset asks for no profile; a check asks for each display's.
: > "$log"
run_captured wine "$launch" "$hooks" "$exe"
expect_status 0
! grep -q '^GetICMProfileW' "$log" || fail "a plain reset asked for a profile"
: > "$log"
run_captured wine "$launch" "$hooks" "$exe" --check
[ "$(grep '^GetICMProfileW' "$log" | tr -d '\r' | paste -sd,)" = 'GetICMProfileW \\.\DISPLAY1,GetICMProfileW \\.\DISPLAY2' ] ||
    { cat "$log" >&2; fail "the check's profiles"; }
echo "ok: profiles read only when asked for"

# Windows' colour management, stood in for by the hooks (Wine's ends the
# process): each monitor's default profile is asked by its DeviceID, then
# its DeviceKey, and GetICMProfileW only where neither names one.
$profiles formula "Desk" 1.0 0.8 > "$WINEPREFIX/drive_c/windows/system32/spool/drivers/color/desk.icm"
asked_by() {  # the names colour management was asked by for each display, then GetICMProfileW's
    grep -E '^(WcsGetUsePerUserProfiles|WcsGetDefaultColorProfile|GetICMProfileW)' "$log" | tr -d '\r' | sed 's/^WcsGetUsePerUserProfiles /users:/; s/^WcsGetDefaultColorProfile /default:/; s/^GetICMProfileW .*/icm/' | paste -sd,
}
while IFS='|' read -r answers asked name; do
    : > "$log"
    GAMMA_HOOK_WCS=$answers run_captured wine "$launch" "$hooks" "$exe" --check --json
    expect_status 0
    [ "$(asked_by)" = "$asked,$asked" ] || { cat "$log" >&2; fail "asked by $answers: $(asked_by)"; }
    expect_json "[m['profile']['name'] == 'desk.icm' for m in d['monitors']] == [$name, $name]"
done <<CASES
id|users:id,default:id|True
key|users:id,default:id,users:key,default:key|True
none|users:id,default:id,users:key,default:key,icm|False
CASES
echo "ok: the default profile by DeviceID, then DeviceKey, then GetICMProfileW"

# Whether Windows loads calibrations, asked where a display's profile has
# one (the hooks answer: Wine's call ends the process); said where it does
# not, and no status of its own.
loading_line='Calibration loading: off (calibrations are lost at sign-in): switch on "Use Windows display calibration" in Color Management (see README.txt)'
for loading in on off; do
    : > "$log"
    GAMMA_HOOK_WCS=id GAMMA_HOOK_LOADING=$loading run_captured wine "$launch" "$hooks" "$exe" --check
    expect_status 0
    grep -q '^WcsGetCalibrationManagementState' "$log" || fail "calibration loading was not asked"
    said=$(tr -d '\r' < "$OUT" | grep -cxF "$loading_line" || true)
    [ "$said" = "$([ "$loading" = off ] && echo 1 || echo 0)" ] || { cat "$OUT" >&2; fail "calibration loading $loading"; }
    GAMMA_HOOK_WCS=id GAMMA_HOOK_LOADING=$loading run_captured wine "$launch" "$hooks" "$exe" --check --json
    expect_json 'layer("Calibration loading")["state"] == "'$loading'" and d["status"] == 0'
done
unset GAMMA_HOOK_LOG
echo "ok: calibration loading asked of Windows, said where it is off"

# A profile with an MHC2 tag: Windows applies its calibration beneath the
# ramp, and the check's line says so.
$profiles mhc2 "Panel MHC2" > "$WORK/mhc2.icc"
"$WORK/set-profile" root "$WORK/mhc2.icc"
run_captured wine "$exe" --check
grep -qE "${display_line}.*; its profile \"[0-9a-f]+\.icm\" has an MHC2 tag, whose calibration Windows applies beneath the ramp, where no reset reaches: " "$OUT" ||
    { cat "$OUT" "$ERR" >&2; fail "an MHC2 profile not named"; }
echo "ok: a profile with an MHC2 tag named"

# A curve the driver refuses (Wine's refuses one that inverts the screen)
# is said as that display's refusal, not as a display without a ramp: the
# list read its ramp.
$profiles inverted "Upside down" > "$WORK/inverted.icc"
"$WORK/set-profile" root "$WORK/inverted.icc"
run_captured wine "$exe" --calibration
expect_status 1
expect_error_line 'gamma-reset: could not set the gamma ramp: \\.\DISPLAY1: the display refused it and gave no reason'
wine "$probe" check || fail "a refused calibration changed the ramp"
echo "ok: a calibration the driver refuses is that display's refusal"

# Without the root window's profile Wine gives its own sRGB profile, which
# has no calibration: --calibration loads the identity.
"$WORK/set-profile" root -
run_captured wine "$exe" --calibration
expect_status 0
wine "$probe" check || fail "without a profile, --calibration did not load the identity"
run_captured wine "$exe" --check --json
expect_json 'd["monitors"][0]["profile"] == {"name": "sRGB Color Space Profile.icm", "calibration": "none", "mhc2": False, "unreadable": None} and d["monitors"][0]["state"] == "exact" and d["status"] == 0'
echo "PASS: the Windows exe loads and checks the root window's calibration under Wine"
