#!/usr/bin/env bash
# On the dummy Xorg every CRTC comes back as the exact identity, whatever
# plain words are given: with two monitors on (and the 14 CRTCs that are
# off), and at depth 30, where each ramp has 1024 entries.
# Usage: x11_resets_dummy_xorg.sh GAMMA_RESET CRTC_GAMMA
. "$(dirname "$0")/lib.sh"
reset=$1 probe=$2

while IFS='|' read -r config entries; do
    start_xorg_dummy "$config"
    [ -n "$config" ] || add_second_monitor
    for args in "" "1 2 3" "reset now"; do
        "$probe" skew
        ! "$probe" check >/dev/null || fail "the skewed ramps did not take"
        # shellcheck disable=SC2086
        run_captured "$reset" $args
        expect_status 0
        expect_stdout "$PROGRESS"
        expect_no_stderr
        "$probe" check > "$WORK/check" || { cat "$WORK/check" >&2; fail "not every CRTC is the identity"; }
        [ "$(grep -c "$entries entries: exact identity" "$WORK/check")" -eq 16 ] ||
            fail "expected 16 CRTCs of $entries entries"
    done
    echo "ok: ${config:-two monitors}, $entries-entry ramps"
    kill "${SERVER_PIDS[-1]}" && wait "${SERVER_PIDS[-1]}" || true
done <<CASES
|256
depth30|1024
CASES
echo "PASS: every CRTC reset exactly"
