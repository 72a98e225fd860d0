#!/usr/bin/env bash
# Builds gamma-reset for this machine and runs it.
#  - With DISPLAY set: resets that display, every monitor of it.
#  - Without one: starts a private Xvfb, skews its ramp visibly, resets it,
#    with gamma-reset --check before and after, and stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh program
cmake --preset program >/dev/null
cmake --build --preset program --parallel "$(nproc)" >/dev/null
reset=build/program/gamma-reset
probe=build/program/tools/crtc-gamma

if [ -n "${DISPLAY:-}" ]; then
    echo "Resetting the gamma of your display $DISPLAY:"
    exec "$reset"
fi

. tests/e2e/lib.sh
start_xvfb
echo "No DISPLAY is set, so this runs on a private Xvfb server ($DISPLAY) that it started."
"$probe" skew
echo
echo "\$ $reset --check      # before: a skewed ramp is loaded"
"$reset" --check || true
echo
echo "\$ $reset"
"$reset"
echo
echo "\$ $reset --check      # after"
"$reset" --check
