#!/usr/bin/env bash
# --help and -h (on Windows also /?, -?, /h and /help in any letter case)
# and --version print their text and exit 0 without touching the display;
# a mistyped option is refused with status 2 and touches nothing either;
# plain words still reset.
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
usage='Usage: gamma-reset [--calibration] [--monitor NAME]...'

for option in $help_options --version; do
    "${probe[@]}" skew >/dev/null
    run_captured "${run[@]}" "$option" now
    expect_status 0
    expect_no_stderr
    if [ "$option" = --version ]; then
        expect_stdout "gamma-reset $version$eol"
    else
        head -n 1 "$OUT" | grep -qF "$usage" || fail "$option: no usage"
        # Every line ends in CR LF on Windows, in LF alone elsewhere.
        crlf_lines=$(grep -c $'\r$' "$OUT" || true)
        [ "$crlf_lines" -eq "$([ "$platform" = wine ] && wc -l < "$OUT" || echo 0)" ] ||
            fail "$option: line ends are not the platform's"
    fi
    ! "${probe[@]}" check >/dev/null || fail "$option touched the display"
    echo "ok: $option"
done

# Mistyped options, wherever they stand: refused, and the ramp left as it was.
# A dash that mail or a word processor made of "--" is one too (as UTF-8
# here; under Wine below, in each locale).
# So are an option's name without its dashes, and typographic quotes.
mistyped=(--chek -c --check=yes --dry-run -v - "--check --jsn" "now --reset" check "now calibration"
          monitor:DISPLAY2 "“--check”" all keep)
if [ "$platform" = wine ]; then
    mistyped+=(/V /chek -check /dry-run Check)
else
    mistyped+=(--Check "—check" "–check" "now –calibration")
fi
for arguments in "${mistyped[@]}"; do
    "${probe[@]}" skew >/dev/null
    # shellcheck disable=SC2086
    run_captured "${run[@]}" $arguments
    expect_status 2
    expect_stdout ''
    expect_error_line "gamma-reset: unknown option \""
    grep -qF -- '(gamma-reset --help lists the options)' "$ERR" || fail "$arguments: no pointer to --help"
    ! "${probe[@]}" check >/dev/null || fail "$arguments touched the display"
    echo "ok: $arguments refused: $(tr -d '\r' < "$ERR")"
done

# "--" would have the words after it ignored, and "-- --check" reset; an
# option's value that is an option is no value: each refused before the
# three lines, the screen left alone; so is --all with what it does not go
# with. Help wins wherever it stands.
for arguments in "--" "-- --check" "--monitor --check" "--monitor=--json" "--all --monitor=DP-1" "--all --check" \
                 "--json --all" "--keep --check" "--all --keep"; do
    "${probe[@]}" skew >/dev/null
    # shellcheck disable=SC2086
    run_captured "${run[@]}" $arguments
    expect_status 2
    expect_stdout ''
    ! "${probe[@]}" check >/dev/null || fail "$arguments touched the display"
    echo "ok: $arguments refused: $(tr -d '\r' < "$ERR")"
done
run_captured "${run[@]}" --monitor --help
expect_status 0
head -n 1 "$OUT" | grep -qF "$usage" || fail "--monitor --help: no usage"

# Under Wine, the same dashes as a Windows user's code page turns them:
# 0x97 and 0x96 in CP1252, "?" or a double-byte character in CP932. Wine
# reads the arguments in the locale's character set, which must be UTF-8
# for the dash to reach it as one.
if [ "$platform" = wine ]; then
    mkdir "$WORK/locales"
    for locale in en_US de_DE ja_JP; do
        localedef -i "$locale" -f UTF-8 "$WORK/locales/$locale.UTF-8" 2>/dev/null ||
            [ -d "$WORK/locales/$locale.UTF-8" ] || fail "cannot make the locale $locale"
        for arguments in "—check" "–check"; do
            "${probe[@]}" skew >/dev/null
            LOCPATH="$WORK/locales" LC_ALL= LANG=$locale.UTF-8 run_captured "${run[@]}" "$arguments"
            expect_status 2
            expect_error_line "gamma-reset: unknown option \""
            ! "${probe[@]}" check >/dev/null || fail "$arguments in $locale touched the display"
            echo "ok: $arguments refused in $locale"
        done
    done
fi

# A batch file saved as UTF-8 (Notepad's way since Windows 10 1903), which
# cmd reads in its own code page: the dash and the quotes arrive as
# "\u0393\u00c7\u00f6" and the like, and are still refused.
if [ "$platform" = wine ]; then
    for typed in $'\xe2\x80\x94check' $'\xe2\x80\x9c--check\xe2\x80\x9d'; do
        printf '@"%s" %s\r\n@exit /b %%errorlevel%%\r\n' "$(winepath -w "$reset")" "$typed" > "$WORK/utf8.bat"
        "${probe[@]}" skew >/dev/null
        run_captured wine cmd /c "$(winepath -w "$WORK/utf8.bat")"
        expect_status 2
        expect_error_line "did you mean --check?"
        ! "${probe[@]}" check >/dev/null || fail "$typed in a UTF-8 batch file touched the display"
        echo "ok: $typed in a UTF-8 batch file refused: $(tr -d '\r' < "$ERR")"
    done
fi

# Plain words are ignored, as callers have always passed them.
"${probe[@]}" skew >/dev/null
run_captured "${run[@]}" now please
expect_status 0
if [ "$platform" = wine ]; then expect_stdout "$PROGRESS_CRLF"; else expect_stdout "$PROGRESS"; fi
"${probe[@]}" check >/dev/null || fail "plain words did not reset"
echo "PASS: --help and --version on $platform, mistyped options refused"
