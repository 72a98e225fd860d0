#!/usr/bin/env bash
# The Windows program under Wine on the dummy Xorg, with its display calls
# observed from inside it: after the screen's context, every display
# attached to the desktop gets the identity through a context of its own,
# deleted again. Which contexts a load goes through and what their
# outcomes make of it is a table test (tests/windows/load_policy_test.cpp);
# these runs show the calls behind a few of its rows: chosen contexts that
# refuse (always, or their first K sets), report no gamma ramp, load
# nothing, cannot be made, or are mirroring drivers, and no display listed
# at all. Each case gives the status, the line, how many ramps each
# context was sent, and the calls keep the few rules that matter
# (expect_calls). A check reads every display through its own context and
# sets nothing.
# Usage: wine_resets_every_display.sh GAMMA_RESET_EXE GAMMA_PROBE_EXE LAUNCH_HOOKED_EXE HOOKS_DLL
. "$(dirname "$0")/lib.sh"
exe=$1 probe=$2 launch=$3 hooks=$4

log="$WORK/hooks.log"
export GAMMA_HOOK_LOG="Z:${log//\//\\}"
d1='\\.\DISPLAY1' d2='\\.\DISPLAY2'

# expect_calls SETS: the last run's calls follow the rules that matter,
# and each context was sent as many ramps as SETS says ("screen=1
# $d1=10"; a context not named was sent none). The rules: the screen's
# context is had first and released last; every context made is deleted
# after every other call on it; every context sent a ramp was read before
# the first ramp went anywhere (under Wine they share one ramp); a ramp a
# step off comes only first, and where the run starts at the identity
# (HELD=1) every context starts with one.
expect_calls() {
    local calls="$WORK/calls" pair context expected actual listed=0
    [ "$(head -n 1 "$calls")" = "GetDC screen" ] && [ "$(tail -n 1 "$calls")" = "ReleaseDC screen" ] ||
        { cat "$calls" >&2; fail "$what: the screen's context is not had first and released last"; }
    for pair in $1; do
        context=${pair%=*} expected=${pair##*=}
        actual=$(grep -cF "SetDeviceGammaRamp $context " "$calls")
        [ "$actual" -eq "$expected" ] ||
            { cat "$calls" >&2; fail "$what: $context was sent $actual ramps, expected $expected"; }
        listed=$((listed + expected))
    done
    [ "$(grep -c '^SetDeviceGammaRamp ' "$calls")" -eq "$listed" ] ||
        { cat "$calls" >&2; fail "$what: a context not named was sent a ramp"; }
    awk -v held="${HELD:-0}" '
        function wrong(why) { print why; bad = 1 }
        $1 == "CreateDCW" && $2 != "failed" { made[$2] = 1 }
        $1 == "DeleteDC" { deleted[$2] = 1; next }
        $2 in deleted { wrong($2 " was used after it was deleted") }
        $1 == "GetDeviceGammaRamp" && !sent { read[$2] = 1 }
        $1 == "SetDeviceGammaRamp" {
            sent = 1
            if (!($2 in read)) wrong($2 " was sent a ramp before every context was read")
            if (++sets[$2] > 1 && $3 == "step-off") wrong($2 " was sent a ramp a step off after another")
            if (held && sets[$2] == 1 && $3 != "step-off") wrong($2 " held the identity and got no ramp a step off first")
        }
        END { for (c in made) if (!(c in deleted)) wrong(c " was not deleted"); exit bad }
    ' "$calls" || { cat "$calls" >&2; fail "$what: the calls break a rule"; }
}

hooked_calls() {  # the calls the last run made, without the hooking lines and the configuration's
    [ "$(grep -c '^hooked ' "$log")" -ge 7 ] || fail "the exe's imports were not hooked"
    grep -vE '^(hooked |GetDisplayConfigBufferSizes|QueryDisplayConfig)' "$log" | tr -d '\r'
}
configuration_queries() {  # how often the last run asked the display configuration, and its sizes
    echo "$(grep -c '^GetDisplayConfigBufferSizes' "$log") $(grep -c '^QueryDisplayConfig' "$log")"
}

# run_case DISPLAYS REFUSE NO_RAMP STATUS ERROR SETS: one hooked reset;
# SETS as expect_calls takes it.
run_case() {
    local displays=$1 status=$4 error=$5 sets=$6
    export GAMMA_HOOK_REFUSE=$2 GAMMA_HOOK_NO_RAMP=$3
    if [ "${HELD:-0}" = 1 ]; then
        wine "$exe" >/dev/null || fail "could not load the identity"
    else
        wine "$probe" skew || fail "could not load the skewed ramp"
    fi
    : > "$log"
    run_captured wine "$launch" "$hooks" "$exe" ${CHOSEN:+--monitor "$CHOSEN_AS"}
    local what="displays [$displays], refusing [$GAMMA_HOOK_REFUSE], no ramp [$GAMMA_HOOK_NO_RAMP]"
    what+="${GAMMA_HOOK_UNKEPT:+, keeping none of [$GAMMA_HOOK_UNKEPT]}${HELD:+, at the identity already}"
    what+="${GAMMA_HOOK_COLOUR:+, colours [$GAMMA_HOOK_COLOUR]}"
    what+="${GAMMA_HOOK_NO_DC:+, no context [$GAMMA_HOOK_NO_DC]}${GAMMA_HOOK_MIRROR:+, mirroring [$GAMMA_HOOK_MIRROR]}"
    what+="${GAMMA_HOOK_NO_DISPLAYS:+, none listed}"
    [ "$STATUS" -eq "$status" ] || { cat "$ERR" >&2; fail "$what: status $STATUS, expected $status"; }
    expect_stdout "$PROGRESS_CRLF"
    if [ -z "$error" ]; then
        expect_no_stderr
    else
        expect_error_line "gamma-reset: could not set the gamma ramp: $error"
    fi
    hooked_calls > "$WORK/calls"
    expect_calls "$sets"
    # What the refusing hooks let through reached the X server, unless
    # sets loaded nothing and the reset failed, or Windows was said to map
    # the colours itself.
    if grep -q ' identity$' "$WORK/calls" &&
        { [ -z "${GAMMA_HOOK_UNKEPT:-}" ] || { [ "$status" -eq 0 ] && [ -z "${GAMMA_HOOK_COLOUR:-}" ]; }; }; then
        wine "$probe" check >/dev/null || fail "$what: the ramp is not the identity"
    fi
    echo "ok: $what: status $STATUS"
}

# check_case STATUS PATTERN...: one hooked check; each pattern (grep -E)
# must match a whole line of its output, and it must set nothing and
# delete every context it made. With status 2 the first pattern is the
# reason on standard error, and the others (if any) standard output's.
check_case() {
    local status=$1 pattern
    shift
    : > "$log"
    run_captured wine "$launch" "$hooks" "$exe" "${CHECK_OPTION:---check}"
    tr -d '\r' < "$OUT" > "$WORK/check"
    [ "$STATUS" -eq "$status" ] || { cat "$WORK/check" "$ERR" >&2; fail "check: status $STATUS, expected $status"; }
    if [ "$status" -eq 2 ]; then
        [ $# -gt 1 ] || expect_stdout ''
        expect_error_line "gamma-reset: could not read the gamma ramps: $1"
        shift
    else
        expect_no_stderr
    fi
    for pattern in "$@"; do
        grep -qxE -- "$pattern" "$WORK/check" || { cat "$WORK/check" >&2; fail "check: no line like $pattern"; }
    done
    hooked_calls > "$WORK/calls"
    ! grep -q '^SetDeviceGammaRamp' "$WORK/calls" || fail "the check set a ramp"
    [ "$(grep -c '^CreateDCW \\' "$WORK/calls")" -eq "$(grep -c '^DeleteDC' "$WORK/calls")" ] ||
        { cat "$WORK/calls" >&2; fail "the check left a context"; }
    echo "ok: check, status $STATUS: $(paste -sd'|' "$WORK/check")"
}

# Wine's text for ERROR_NOT_SUPPORTED, which a refusing hook sets: the
# reason must be the refusing call's own, not that of a call after it.
refused='Request not supported'
none='no display has a gamma ramp'

start_xorg_dummy

# One active monitor beside one that was turned off: Wine lists DISPLAY2,
# but not attached to the desktop, so no context is made for it.
add_second_monitor
xrandr --output DUMMY1 --off
xrandr >/dev/null
start_wine_prefix one-monitor
wine "$probe" displays | tr -d '\r' > "$WORK/displays"
grep -qxF "$d2 detached" "$WORK/displays" || { cat "$WORK/displays" >&2; fail "Wine lists no detached display"; }
# Each context is sent the ramp until it holds it, ten tries at the most;
# under Wine a display reads back what the screen's context loaded.
while IFS='|' read -r refuse no_ramp status error sets; do
    run_case "$d1" "$refuse" "$no_ramp" "$status" "$error" "$sets"
done <<CASES
||0||screen=1 $d1=1
screen:3;$d1:9;||0||screen=4 $d1=10
screen;$d1;|screen;$d1;|1|$none|screen=10 $d1=10
CASES
# Sets that say TRUE and load nothing are read back and tried again.
GAMMA_HOOK_UNKEPT="screen;$d1;" run_case "$d1" '' '' 1 "$d1 took the gamma ramp but holds another one, after 10 tries" \
    "screen=10 $d1=10"
GAMMA_HOOK_UNKEPT="screen:9;" run_case "$d1" '' '' 0 '' "screen=10 $d1=1"
stop_wine_prefix

xrandr --output DUMMY1 --mode 1280x960 --right-of DUMMY0
xrandr >/dev/null
start_wine_prefix two-monitors
while IFS='|' read -r refuse no_ramp status error sets; do
    run_case "$d1 $d2" "$refuse" "$no_ramp" "$status" "$error" "$sets"
done <<CASES
||0||screen=1 $d1=1 $d2=1
$d2;||1|$d2: $refused|screen=1 $d1=1 $d2=10
$d1;$d2;||1|$d1: $refused (and 1 more display)|screen=1 $d1=10 $d2=10
CASES

# Where Windows maps the colours itself, a read-back that disagrees is
# neither tried again nor a failure.
GAMMA_HOOK_COLOUR="$d1=hdr;$d2=auto;" GAMMA_HOOK_UNKEPT="screen;$d1;$d2;" run_case "$d1 $d2" '' '' 0 '' \
    "screen=10 $d1=1 $d2=1"
# Contexts that already hold the identity get a ramp a step off first.
HELD=1 run_case "$d1 $d2" '' '' 0 '' "screen=2 $d1=2 $d2=2"
# A set whose read-back differs in blue alone is not held either.
GAMMA_HOOK_UNKEPT_BLUE=1 GAMMA_HOOK_UNKEPT="screen;$d1;$d2;" run_case "$d1 $d2" '' '' 1 \
    "$d1 took the gamma ramp but holds another one, after 10 tries (and 1 more display)" "screen=10 $d1=10 $d2=10"
# A ramp that cannot be read back is taken on the system's word.
wine "$probe" skew
GAMMA_HOOK_REFUSE='' GAMMA_HOOK_UNREADABLE="screen;$d1;$d2;" run_captured wine "$launch" "$hooks" "$exe"
expect_status 0
wine "$probe" check || fail "a set that could not be read back did not load the identity"
echo "ok: read-backs of blue alone, and none at all"

# A check names both displays; under Wine they share one ramp.
display='\\\\\.\\DISPLAY[12]( \(.*\))?'
wine "$probe" skew
GAMMA_HOOK_REFUSE='' GAMMA_HOOK_NO_RAMP='' check_case 1 \
    "${display//[12]/1}: 256 entries, not the identity: .*" "${display//[12]/2}: 256 entries, not the identity: .*"
GAMMA_HOOK_REFUSE='' GAMMA_HOOK_NO_RAMP='' run_captured wine "$exe"
GAMMA_HOOK_REFUSE='' GAMMA_HOOK_NO_RAMP='' check_case 0 \
    "${display//[12]/1}: 256 entries, exact identity" "${display//[12]/2}: 256 entries, exact identity"
GAMMA_HOOK_REFUSE="$d2;" GAMMA_HOOK_NO_RAMP="$d2;" check_case 0 \
    "${display//[12]/1}: 256 entries, exact identity" "${display//[12]/2}: no gamma ramp"

# The JSON document, under Wine: both displays, no CRTCs.
run_captured wine "$exe" --check --json
expect_status 0
tr -d '\r' < "$OUT" > "$WORK/json" && mv "$WORK/json" "$OUT"
expect_json 'd["status"] == 0 and [m["name"] for m in d["monitors"]] == ["\\\\.\\DISPLAY1", "\\\\.\\DISPLAY2"] and all(m["screen"] is None and m["crtc"] is None and m["state"] == "exact" and m["hdr"] is None for m in d["monitors"]) and d["unused_crtcs"] is None and all(m["description"] == "Generic Non-PnP Monitor" for m in d["monitors"])'
echo "ok: --check --json under Wine"

# Displays where Windows maps colours itself are named, in the lines and
# in the document, as either query tells it. Their ramps do not decide the
# check's status, as they do not the reset's: a skewed ramp there is "not"
# in the document and status 0, so `--check || reset` does not reset on
# every run.
for query in 9 15; do
    export GAMMA_HOOK_COLOUR="$d1=hdr;$d2=auto;" GAMMA_HOOK_COLOUR_QUERY=$query
    maps=': Windows maps colours itself, the ramp is not all you see'
    GAMMA_HOOK_REFUSE='' GAMMA_HOOK_NO_RAMP='' check_case 0 \
        "${display//[12]/1}: 256 entries, exact identity; HDR on$maps" \
        "${display//[12]/2}: 256 entries, exact identity; automatic colour management on$maps"
    : > "$log"
    run_captured wine "$launch" "$hooks" "$exe" --check --json
    expect_status 0
    tr -d '\r' < "$OUT" > "$WORK/json" && mv "$WORK/json" "$OUT"
    expect_json '[m["hdr"] for m in d["monitors"]] == ["on", "auto colour"]'
    # The configuration is asked once a run, at the sizes the system gives.
    [ "$(configuration_queries)" = "1 1" ] || { cat "$log" >&2; fail "the display configuration was not asked once"; }
    GAMMA_HOOK_COLOUR="$d1=off;" run_captured wine "$launch" "$hooks" "$exe" --check --json
    tr -d '\r' < "$OUT" > "$WORK/json" && mv "$WORK/json" "$OUT"
    expect_json '[m["hdr"] for m in d["monitors"]] == ["off", "off"]'
    wine "$probe" skew >/dev/null || fail "could not skew the ramp"
    run_captured wine "$launch" "$hooks" "$exe" --check --json
    expect_status 0
    tr -d '\r' < "$OUT" > "$WORK/json" && mv "$WORK/json" "$OUT"
    expect_json '[(m["state"], m["hdr"]) for m in d["monitors"]] == [("not", "on"), ("not", "auto colour")] and d["status"] == 0'
    wine "$exe" >/dev/null || fail "could not reset"
    echo "ok: colours mapped by Windows, told by query $query"
done
unset GAMMA_HOOK_COLOUR GAMMA_HOOK_COLOUR_QUERY

# Windows' own spelling of the option checks too, and a mistyped option
# makes no display call at all.
CHECK_OPTION=/CHECK GAMMA_HOOK_REFUSE='' GAMMA_HOOK_NO_RAMP='' check_case 0 \
    "${display//[12]/1}: 256 entries, exact identity" "${display//[12]/2}: 256 entries, exact identity"
: > "$log"
run_captured wine "$launch" "$hooks" "$exe" /chek
expect_status 2
[ -z "$(hooked_calls)" ] || { hooked_calls >&2; fail "a mistyped option made display calls"; }
echo "ok: /chek refused before any display call"

# A display whose ramp cannot be read, or whose context cannot be made, is
# no display without a ramp: the check says so beside the others, and
# cannot say how the screen stands.
denied='Access denied'
GAMMA_HOOK_REFUSE="$d2;" GAMMA_HOOK_NO_RAMP='' check_case 2 "$d2 (Generic Non-PnP Monitor): $refused" \
    "${display//[12]/1}: 256 entries, exact identity" "${display//[12]/2}: could not be read: $refused"
GAMMA_HOOK_REFUSE='' GAMMA_HOOK_NO_RAMP='' GAMMA_HOOK_NO_DC="$d2;" check_case 2 "$d2 (Generic Non-PnP Monitor): $denied" \
    "${display//[12]/2}: could not be read: $denied"
# A monitor's name as the system gives it, control characters as "?".
GAMMA_HOOK_REFUSE='' GAMMA_HOOK_NO_RAMP='' GAMMA_HOOK_MONITOR=$'Bad\e[31mName\a' check_case 0 \
    '\\\\\.\\DISPLAY1 \(Bad\?\[31mName\?\): 256 entries, exact identity'
# With no display listed, the screen's context is the one there is.
GAMMA_HOOK_REFUSE='' GAMMA_HOOK_NO_RAMP='' GAMMA_HOOK_NO_DISPLAYS=1 check_case 0 \
    'the screen: 256 entries, exact identity'

# A context that cannot be made refuses the reset; a mirroring driver is
# no monitor of its own and is left out, so that with one display beside
# it the screen's context is that display's; so it is with no display
# listed.
GAMMA_HOOK_NO_DC="$d2;" run_case "$d1 $d2" '' '' 1 "$d2: $denied" "screen=1 $d1=1"
GAMMA_HOOK_MIRROR="$d2;" run_case "$d1 $d2" "$d1;" '' 0 '' "screen=1 $d1=10"
GAMMA_HOOK_NO_DISPLAYS=1 run_case '' 'screen;' '' 1 "$refused" "screen=10"

# --monitor: only the chosen display's own context gets the ramp, named in
# either form and any case; the screen's context is left alone.
CHOSEN=$d2 CHOSEN_AS=display2 run_case "$d1 $d2" '' '' 0 '' "$d2=1"
CHOSEN=$d2 CHOSEN_AS="DISPLAY2 " run_case "$d1 $d2" '' '' 0 '' "$d2=1"
CHOSEN=$d2 CHOSEN_AS=DISPLAY2 run_case "$d1 $d2" "$d2;" '' 1 "$d2: $refused" "$d2=10"
GAMMA_HOOK_REFUSE='' run_captured wine "$exe"
: > "$log"
GAMMA_HOOK_REFUSE='' run_captured wine "$launch" "$hooks" "$exe" --check --monitor DISPLAY1
tr -d '\r' < "$OUT" | grep -qxE "${display//[12]/1}: 256 entries, exact identity" && [ "$(wc -l < "$OUT")" -eq 1 ] ||
    { cat "$OUT" >&2; fail "a check of DISPLAY1 alone"; }
: > "$log"
GAMMA_HOOK_REFUSE='' run_captured wine "$launch" "$hooks" "$exe" --monitor DISPLAY9
expect_status 2
expect_error_line "gamma-reset: no display is named \"DISPLAY9\"; the displays are: $d1, $d2"
! hooked_calls | grep -q '^SetDeviceGammaRamp' || fail "an unknown display's name set a ramp"
echo "ok: --monitor on Windows"
echo "PASS: every attached display got the identity through its own context"
