#!/usr/bin/env bash
# Installs what is missing, builds the Linux and the Windows program and a
# Linux build with sanitizers, and runs every test of each. Exits non-zero
# on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh all
for preset in native windows sanitize; do
    echo "== $preset: configure and build"
    # Warnings fail the build here; people who build by hand with another
    # compiler are not held to that.
    cmake --preset "$preset" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    cmake --build --preset "$preset"
done
for preset in native windows sanitize; do
    echo "== $preset: tests"
    ctest --preset "$preset"
done
echo "== all tests passed"
