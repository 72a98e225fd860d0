#!/usr/bin/env bash
# Installs what is missing, builds the Linux and the Windows program and a
# Linux build with sanitizers, and runs every test of each. Exits non-zero
# on the first failure; the last line says how many tests ran, and which
# were skipped and why.
set -euo pipefail
cd "$(dirname "$0")/.."

# As many jobs as this machine has cores, for the builds and the tests.
jobs=$(nproc)
scripts/install-deps.sh all
presets=(native windows sanitize)
for preset in "${presets[@]}"; do
    echo "== $preset: configure and build"
    # Warnings fail the build here; people who build by hand with another
    # compiler are not held to that.
    cmake --preset "$preset" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    cmake --build --preset "$preset" --parallel "$jobs"
done
total=0
skips=()
for preset in "${presets[@]}"; do
    echo "== $preset: tests"
    ctest --preset "$preset" --parallel "$jobs" | tee "build/$preset/ctest-summary.log"
    count=$(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "build/$preset/ctest-summary.log")
    total=$(( total + count ))
    # A skipped test says why in a line of its own: "SKIP: name: reason".
    while IFS= read -r reason; do
        skips+=("$preset ${reason#SKIP: }")
    done < <(grep -h '^SKIP: ' "build/$preset/Testing/Temporary/LastTest.log" || true)
done
# The package installed into this machine, which no ctest run does.
echo "== native: the package installed, run and purged"
installed=0
tests/e2e/package_deb_installed.sh build/native "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/native/CMakeCache.txt)" \
    build/native/tools/crtc-gamma | tee build/native/package-installed.log || installed=$?
case $installed in
    0) total=$(( total + 1 )) ;;
    77) total=$(( total + 1 ))
        skips+=("native $(sed -n 's/^SKIP: //p' build/native/package-installed.log)") ;;
    *) echo "tests: the installed package failed" >&2; exit 1 ;;
esac
# ctest counts a skipped test among those that passed.
for skip in "${skips[@]}"; do
    echo "== skipped: $skip"
done
echo "tests: $(( total - ${#skips[@]} )) passed, 0 failed, ${#skips[@]} skipped"
