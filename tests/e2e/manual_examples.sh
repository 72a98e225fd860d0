#!/usr/bin/env bash
# The manual's examples as a reader copies them: the page rendered by
# man(1) from the source, each example of EXAMPLES taken from the
# rendering and run on the Xorg dummy (DP-1 there is DUMMY0), the jq
# example on the real document; a launcher's %command% runs `true`. What
# needs another machine's session (a systemd user manager, GDM's
# authority) is only checked to name the program as it should.
# Usage: manual_examples.sh GAMMA_RESET CRTC_GAMMA MANUAL_SOURCE
. "$(dirname "$0")/lib.sh"
reset=$1 probe=$2 manual=$3

start_xorg_dummy
mkdir -p "$WORK/bin"
ln -s "$reset" "$WORK/bin/gamma-reset"
export PATH="$WORK/bin:$PATH"
MANWIDTH=400 man -l "$manual" 2>/dev/null | sed -n '/^EXAMPLES/,/^[A-Z]/p' > "$WORK/examples.txt"
grep -q '^EXAMPLES' "$WORK/examples.txt" || fail "no EXAMPLES in the rendered manual"
# The examples are the lines indented deeper than the prose.
sed -n 's/^              //p' "$WORK/examples.txt" > "$WORK/commands"
[ "$(wc -l < "$WORK/commands")" -ge 10 ] || { cat "$WORK/examples.txt" >&2; fail "too few examples"; }
ran=0 script="" in_script=false
while IFS= read -r line; do
    # The wrapper script, its lines as they stand, run below.
    [ "$line" = '#!/bin/sh' ] && in_script=true
    if $in_script; then
        script+=$line$'\n'
        [ "$line" = 'exit $status' ] && in_script=false
        continue
    fi
    case $line in
        '{'*|' '*|'"'*)  # the JSON document shown, which doc_json_examples holds to the schema
            continue ;;
        *systemctl*|*XAUTHORITY=*)
            grep -q 'gamma-reset' <<<"$line" || fail "example names no gamma-reset: $line"
            continue ;;
    esac
    # The idiom resets only a screen that needs it: give it one.
    [[ $line == 'gamma-reset --check;'* ]] && "$probe" skew >/dev/null
    command=${line//DP-1/DUMMY0}
    command=${command//%command%/true}
    bash -c "set -o pipefail; $command" >"$WORK/out" 2>&1 || { cat "$WORK/out" >&2; fail "the example failed: $line"; }
    if [[ $line == *jq* ]]; then
        grep -qx 'DUMMY0 [a-z]*' "$WORK/out" || { cat "$WORK/out" >&2; fail "jq printed no monitor: $line"; }
    fi
    ran=$((ran + 1))
    echo "ok: $line"
done < "$WORK/commands"
# The wrapper script, with the game as `true`.
printf '%s' "$script" > "$WORK/wrapper"
grep -qx 'gamma-reset' "$WORK/wrapper" || { cat "$WORK/wrapper" >&2; fail "the wrapper script runs no gamma-reset"; }
bash "$WORK/wrapper" true >/dev/null || fail "the wrapper script failed"
[ "$ran" -ge 6 ] || fail "only $ran examples ran"
echo "PASS: the manual's $ran examples run as rendered, and its wrapper script"
