#!/usr/bin/env bash
# gamma-reset --all beside Debian's redshift and gammastep on the Xorg
# dummy: in their continuous mode each is toggled off through its own
# SIGUSR1, keeps running, and the screen stays neutral after its fade;
# the printed command brings its tint back. A tint that a one-shot run
# left is reset, and a process that looks like one (redshift -O) is never
# signalled, since SIGUSR1 ends it: it is named as left, status 1.
# The tools and the program run as Debian's man account, which no other
# test runs as.
# Usage: x11_all.sh GAMMA_RESET CRTC_GAMMA
. "$(dirname "$0")/lib.sh"

run_tools_as man "$1"
start_xorg_dummy

# A tint left by a one-shot run: reset, nothing else to say.
"${as_user[@]}" redshift -P -O 4500 -m randr > /dev/null 2>&1 || fail "redshift -O 4500"
expect_run_says 0 "$PROGRESS" "${reset[@]}" --all
check_status_is 0 "$RESET_AS_USER" || fail "the one-shot tint was not reset"
echo "ok: a one-shot tint reset"

# Continuous mode at a fixed temperature, with its fade.
for tool in redshift gammastep; do
    "${as_user[@]}" "$tool" -m randr -l 0:0 -t 4500:4500 > "$WORK/$tool.log" 2>&1 &
    pid=$!
    SERVER_PIDS+=("$pid")
    wait_for "$tool's tint" check_status_is 1 "$RESET_AS_USER"
    run_captured "${reset[@]}" --all
    expect_status 0
    expect_stdout "$PROGRESS$tool (process $pid): its tint switched off through its own toggle; it keeps running; to resume it, run: kill -USR1 $pid\n"
    kill -0 "$pid" || fail "$tool ended"
    sleep 8
    run_captured "${reset[@]}" --check
    expect_status 0
    expect_stdout_line "$tool (process $pid): running (the ramps are neutral: its tint is off, by day or switched off): to resume it, run: kill -USR1 $pid"
    # A second --all finds nothing on: it does not toggle the tint back on.
    run_captured "${reset[@]}" --all
    expect_status 0
    expect_stdout "$PROGRESS"
    sleep 5
    check_status_is 0 "$RESET_AS_USER" || fail "a second --all switched $tool's tint on"
    # The resume command, as printed.
    "${as_user[@]}" kill -USR1 "$pid"
    wait_for "$tool's tint again" check_status_is 1 "$RESET_AS_USER"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    "${reset[@]}" > /dev/null
    echo "ok: $tool toggled off, running, neutral 8 s later, and resumed"
done

# Something that looks like a one-shot redshift and stays: SIGUSR1 would
# end it, so it is never sent; its tint is reset, and it is named as left.
printf '#!/bin/sh\ntrap "echo signalled > %s/signalled" USR1\nwhile :; do sleep 0.1; done\n' "$home" > "$home/redshift"
chmod 0755 "$home/redshift"
"${as_user[@]}" "$home/redshift" -O 4500 &
script=$!
SERVER_PIDS+=("$script")
wait_for "a script named redshift" grep -qx redshift "/proc/$script/comm"
"${as_user[@]}" redshift -P -O 4500 -m randr > /dev/null 2>&1 || fail "redshift -O 4500"
run_captured "${reset[@]}" --all
expect_status 1
expect_stdout_line "redshift (process $script): left running (it keeps setting the gamma ramp, so a reset will not last): it has no toggle that gamma-reset can use; stop it (kill $script)"
sleep 0.5
[ ! -e "$home/signalled" ] || fail "a one-shot redshift was signalled"
kill -0 "$script" || fail "the one-shot redshift ended"
check_status_is 0 "$RESET_AS_USER" || fail "the tint was not reset"
echo "PASS: --all toggles redshift and gammastep off in their continuous mode, and signals nothing else"
