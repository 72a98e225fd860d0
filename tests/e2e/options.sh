#!/usr/bin/env bash
# --help and -h (on Windows also /?, -?, /h and /help in any letter case)
# and --version print their text and exit 0 without touching the display;
# any other arguments still reset it.
# Usage: options.sh native|wine GAMMA_RESET PROBE VERSION
. "$(dirname "$0")/lib.sh"
platform=$1 reset=$2 probe=$3 version=$4

if [ "$platform" = wine ]; then
    start_xorg_dummy
    start_wine_prefix
    run=(wine "$reset") probe=(wine "$probe") eol='\r\n' help_options="--help -h /? -? /h /H /help /HELP --HELP -H"
else
    start_xvfb
    run=("$reset") probe=("$probe") eol='\n' help_options="--help -h"
fi

for option in $help_options --version; do
    "${probe[@]}" skew >/dev/null
    run_captured "${run[@]}" "$option" --reset
    expect_status 0
    expect_no_stderr
    if [ "$option" = --version ]; then
        expect_stdout "gamma-reset $version$eol"
    else
        head -n 1 "$OUT" | grep -qF "Usage: gamma-reset [-h | --help | --version | --check]" || fail "$option: no usage"
        # Every line ends in CR LF on Windows, in LF alone elsewhere.
        crlf_lines=$(grep -c $'\r$' "$OUT" || true)
        [ "$crlf_lines" -eq "$([ "$platform" = wine ] && wc -l < "$OUT" || echo 0)" ] ||
            fail "$option: line ends are not the platform's"
    fi
    ! "${probe[@]}" check >/dev/null || fail "$option touched the display"
    echo "ok: $option"
done

# Options elsewhere than first are like any other argument.
"${probe[@]}" skew >/dev/null
run_captured "${run[@]}" -x --help --version
expect_status 0
if [ "$platform" = wine ]; then expect_stdout "$PROGRESS_CRLF"; else expect_stdout "$PROGRESS"; fi
"${probe[@]}" check >/dev/null || fail "other arguments did not reset"
echo "PASS: --help and --version on $platform"
