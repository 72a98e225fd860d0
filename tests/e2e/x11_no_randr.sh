#!/usr/bin/env bash
# A server without RandR cannot take a ramp, nor give one: a reset's status
# 1 and a check's 2, each with its own words.
# Usage: x11_no_randr.sh GAMMA_RESET CRTC_GAMMA
. "$(dirname "$0")/lib.sh"
reset=$1

start_xvfb -extension RANDR
run_captured "$reset"
expect_status 1
expect_stdout "$PROGRESS"
expect_error_line "could not set the gamma ramp: the X display \"$DISPLAY\" has no RandR 1.2 or later, which gamma-reset needs to set gamma"
run_captured "$reset" --check
expect_status 2
expect_error_line "could not read the gamma ramps: the X display \"$DISPLAY\" has no RandR 1.2 or later, which gamma-reset needs to read gamma"
echo "PASS: a server without RandR is reported"
