#!/usr/bin/env bash
# Under Wine on Xvfb, which has no VidMode, the display refuses the ramp:
# the same three lines, the reason on standard error, status 1.
# Usage: wine_refused_on_xvfb.sh GAMMA_RESET_EXE
. "$(dirname "$0")/lib.sh"
exe=$1

start_xvfb
start_wine_prefix
run_captured wine "$exe"
expect_status 1
expect_stdout "$PROGRESS_CRLF"
expect_error_line 'gamma-reset: could not set the gamma ramp: '
echo "PASS: a refusing display is reported"
