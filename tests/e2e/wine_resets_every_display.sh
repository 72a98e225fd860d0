#!/usr/bin/env bash
# The Windows program under Wine on the dummy Xorg, with its display calls
# observed from inside it: after the screen's context, every display
# attached to the desktop gets the identity through a context of its own,
# deleted again; chosen contexts refuse, and the outcome follows.
# Usage: wine_resets_every_display.sh GAMMA_RESET_EXE GAMMA_PROBE_EXE LAUNCH_HOOKED_EXE HOOKS_DLL
. "$(dirname "$0")/lib.sh"
exe=$1 probe=$2 launch=$3 hooks=$4

log="$WORK/hooks.log"
export GAMMA_HOOK_LOG="Z:${log//\//\\}"
d1='\\.\DISPLAY1' d2='\\.\DISPLAY2'

calls_for() {  # the calls expected when the displays named are attached
    echo "GetDC screen"
    echo "SetDeviceGammaRamp screen $(verdict screen)"
    local display
    for display in "$@"; do
        echo "CreateDCW $display"
        echo "SetDeviceGammaRamp $display $(verdict "$display")"
        echo "DeleteDC $display"
    done
    echo "ReleaseDC screen"
}
verdict() { case "$GAMMA_HOOK_REFUSE" in *"$1;"*) echo refused ;; *) echo identity ;; esac; }

# run_case DISPLAYS REFUSE STATUS ERROR: one hooked run of the exe.
run_case() {
    local displays=$1 status=$3 error=$4
    export GAMMA_HOOK_REFUSE=$2
    : > "$log"
    wine "$probe" skew || fail "could not load the skewed ramp"
    run_captured wine "$launch" "$hooks" "$exe"
    local what="displays [$displays], refusing [$GAMMA_HOOK_REFUSE]"
    [ "$STATUS" -eq "$status" ] || { cat "$ERR" >&2; fail "$what: status $STATUS, expected $status"; }
    expect_stdout "$PROGRESS_CRLF"
    if [ -z "$error" ]; then
        expect_no_stderr
    else
        expect_error_line "gamma-reset: could not set the gamma ramp: $error"
    fi
    # shellcheck disable=SC2086
    calls_for $displays > "$WORK/expected-calls"
    grep -v '^hooked ' "$log" | tr -d '\r' > "$WORK/calls"
    diff -u "$WORK/expected-calls" "$WORK/calls" >&2 || fail "$what: the calls differ"
    [ "$(grep -c '^hooked ' "$log")" -ge 5 ] || fail "the exe's imports were not hooked"
    # What the refusing hooks let through reached the X server.
    if grep -q ' identity$' "$WORK/calls"; then
        wine "$probe" check >/dev/null || fail "$what: the ramp is not the identity"
    fi
    echo "ok: $what: status $STATUS"
}

# Wine's text for ERROR_NOT_SUPPORTED, which a refusing hook sets: the
# reason must be the refusing call's own, not that of a call after it.
refused='Request not supported'

start_xorg_dummy

# One active monitor beside one that was turned off: Wine lists DISPLAY2,
# but not attached to the desktop, so no context is made for it.
add_second_monitor
xrandr --output DUMMY1 --off
xrandr >/dev/null
start_wine_prefix one-monitor
wine "$probe" displays | tr -d '\r' > "$WORK/displays"
grep -qxF "$d2 detached" "$WORK/displays" || { cat "$WORK/displays" >&2; fail "Wine lists no detached display"; }
while IFS='|' read -r refuse status error; do
    run_case "$d1" "$refuse" "$status" "$error"
done <<CASES
|0|
screen;|0|
$d1;|0|
screen;$d1;|1|$d1: $refused
CASES
stop_wine_prefix

xrandr --output DUMMY1 --mode 1280x960 --right-of DUMMY0
xrandr >/dev/null
start_wine_prefix two-monitors
while IFS='|' read -r refuse status error; do
    run_case "$d1 $d2" "$refuse" "$status" "$error"
done <<CASES
|0|
screen;|0|
$d2;|1|$d2: $refused
$d1;$d2;|1|$d1: $refused (and 1 more display)
screen;$d1;$d2;|1|$d1: $refused (and 1 more display)
CASES
echo "PASS: every attached display got the identity through its own context"
