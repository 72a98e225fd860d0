#!/usr/bin/env bash
# Under Wine on Xvfb, which has no VidMode, no display takes a ramp: a reset
# gives the same three lines, the reason on standard error and status 1, a
# check status 2. Whether it then waits for a key depends on how it was
# started: only in a console window of its own, which would close with it
# (a failed reset, a check of any status, help and the version); never
# when standard error is a file or pipe, as from a script or a launcher,
# nor on a console it shares with a shell, nor in a Unix terminal, whose
# console has no window that is shown.
# With the tests' hooks, which say every context has a ramp, Wine's own
# refusal is shown as it is: it sets no error, so the display gave no
# reason (never the hooks' own last error).
# Usage: wine_refused_on_xvfb.sh GAMMA_RESET_EXE LAUNCH_HOOKED_EXE HOOKS_DLL
. "$(dirname "$0")/lib.sh"
exe=$1 launch=$2 hooks=$3

start_xvfb
start_wine_prefix
none='no display has a gamma ramp'
echo > "$WORK/input-file"
while IFS='|' read -r input argument status stdout error; do
    started=$SECONDS
    STATUS=0
    case $input in
        null) wine "$exe" $argument </dev/null >"$OUT" 2>"$ERR" || STATUS=$? ;;
        file) wine "$exe" $argument <"$WORK/input-file" >"$OUT" 2>"$ERR" || STATUS=$? ;;
        pipe) echo | wine "$exe" $argument >"$OUT" 2>"$ERR" || STATUS=$? ;;
    esac
    took=$(( SECONDS - started ))
    expect_status "$status"
    expect_stdout "$stdout"
    expect_error_line "$error"
    [ "$took" -lt 15 ] || fail "input $input: waited $took s"
    echo "ok: ${argument:-reset}, input $input: status $STATUS in $took s"
done <<CASES
null||1|$PROGRESS_CRLF|gamma-reset: could not set the gamma ramp: $none
file||1|$PROGRESS_CRLF|gamma-reset: could not set the gamma ramp: $none
pipe||1|$PROGRESS_CRLF|gamma-reset: could not set the gamma ramp: $none
null|--check|2||gamma-reset: could not read the gamma ramps: $none
pipe|--check|2||gamma-reset: could not read the gamma ramps: $none
CASES
# Both streams into one log, as a launcher keeps them: in the order written.
wine "$exe" > "$WORK/log" 2>&1 </dev/null || true
printf '%bgamma-reset: could not set the gamma ramp: %s\r\n' "$PROGRESS_CRLF" "$none" > "$WORK/expected-log"
cmp -s "$WORK/log" "$WORK/expected-log" || { od -c "$WORK/log" >&2; fail "the log is out of order"; }
echo "ok: one log, in order"

GAMMA_HOOK_LOG="Z:${WORK//\//\\}\\hooks.log" run_captured wine "$launch" "$hooks" "$exe"
expect_status 1
expect_error_line 'gamma-reset: could not set the gamma ramp: \\.\DISPLAY1: the display refused it and gave no reason'
echo "ok: a refusal without a reason, through the hooks"

# Launched in a terminal (script gives it one), with a key typed after a
# few seconds: a run that waits shows the prompt and ends on the key, one
# that does not ends with no prompt. What the terminal shows is read with
# its escape sequences and spaces taken out.
prompt='gamma-reset:pressakeytoclosethiswindow(orwait30seconds)'
while IFS='|' read -r launch command waits; do
    started=$SECONDS
    (sleep 3; printf x) | script -qec "$command" /dev/null > "$WORK/terminal" 2>&1 || true
    took=$(( SECONDS - started ))
    [ -f "$WORK/terminal-log" ] && cat "$WORK/terminal-log" >> "$WORK/terminal"
    sed 's/\x1b\[[?0-9;]*[a-zA-Z]//g' "$WORK/terminal" | tr -d '\r\n ' > "$WORK/shown"
    grep -qE 'gamma-reset:couldnot(set|read)thegammaramps?:' "$WORK/shown" || { cat "$WORK/terminal" >&2; fail "$launch: no failure line"; }
    if [ "$waits" = yes ]; then
        grep -qF "$prompt" "$WORK/shown" || { cat "$WORK/terminal" >&2; fail "$launch: did not wait"; }
        [ "$took" -lt 25 ] || fail "$launch: the key did not end the wait ($took s)"
    else
        ! grep -qF "$prompt" "$WORK/shown" || { cat "$WORK/terminal" >&2; fail "$launch: waited"; }
    fi
    rm -f "$WORK/terminal-log"
    echo "ok: $launch: waits $waits, in $took s"
done <<CASES
a Unix terminal|wine $exe|no
a Unix terminal, a check|wine $exe --check|no
a Unix terminal, both streams in a log|wine $exe >$WORK/terminal-log 2>&1|no
a console shared with cmd|wine cmd /c $exe|no
CASES

# A console window of its own (start opens one), which nothing here can
# press a key in: a failed reset, a check of any status, help and the
# version each wait their 30 seconds, so that they can be read. The four
# run side by side.
windows=()
for arguments in "" --check --help --version; do
    (started=$SECONDS
     timeout 60 wine start /wait /unix "$exe" $arguments </dev/null >/dev/null 2>&1 || true
     echo $(( SECONDS - started )) > "$WORK/window${arguments:---reset}") &
    windows+=($!)
done
wait "${windows[@]}"
for arguments in --reset --check --help --version; do
    took=$(cat "$WORK/window$arguments")
    [ "$took" -ge 28 ] && [ "$took" -lt 55 ] || fail "a window of its own: $arguments did not wait 30 s ($took s)"
    echo "ok: a console window of its own, $arguments: $took s"
done
echo "PASS: a display without a ramp is reported, and only a window of its own waits"
