#!/usr/bin/env bash
# The system's reason in the user's language reads right, wherever it goes:
# under Wine with a German locale, a refusal's text ("Anfrage nicht
# unterstützt") reaches a console as the characters themselves and a file
# in the code page a reader of it expects, on one line, the program's own
# words in ASCII around it.
# Usage: wine_reason_in_german.sh GAMMA_RESET_EXE LAUNCH_HOOKED_EXE HOOKS_DLL
. "$(dirname "$0")/lib.sh"
exe=$1 launch=$2 hooks=$3

# The German locale, made for this test alone.
mkdir "$WORK/locales"
localedef -i de_DE -f UTF-8 "$WORK/locales/de_DE.UTF-8" 2>/dev/null ||
    [ -d "$WORK/locales/de_DE.UTF-8" ] || fail "cannot make the German locale"
export LOCPATH="$WORK/locales" LANG=de_DE.UTF-8
export GAMMA_HOOK_REFUSE='screen;\\.\DISPLAY1;'
german='Anfrage nicht unterstützt'
line="gamma-reset: could not set the gamma ramp: \\\\.\\DISPLAY1: $german"

start_xorg_dummy
start_wine_prefix

# To a file: no console, so the ANSI code page, as Notepad reads it.
run_captured wine "$launch" "$hooks" "$exe"
expect_status 1
expect_stdout "$PROGRESS_CRLF"
[ "$(wc -l < "$ERR")" -eq 1 ] || { od -c "$ERR" >&2; fail "more than one line in the file"; }
iconv -f CP1252 -t UTF-8 "$ERR" | tr -d '\r' > "$WORK/err-utf8"
grep -qxF -- "$line" "$WORK/err-utf8" || { od -c "$ERR" >&2; fail "the file does not read as German in CP1252"; }
echo "ok: to a file: $(cat "$WORK/err-utf8")"

# To a console: a terminal wide enough for the line, its screen as the
# terminal received it, the console's own escapes left out.
script -qfc "stty cols 250; wine '$launch' '$hooks' '$exe' </dev/null" /dev/null > "$WORK/terminal" || true
sed 's/\x1b\[[?0-9;]*[a-zA-Z]//g' "$WORK/terminal" | tr -d '\r' > "$WORK/screen"
grep -qF -- "$german" "$WORK/screen" || { od -c "$WORK/terminal" | tail -20 >&2; fail "the console does not show the German text"; }
echo "ok: to a console: $(grep -F -- "$german" "$WORK/screen" | tail -1)"
echo "PASS: the reason reads right in German"
