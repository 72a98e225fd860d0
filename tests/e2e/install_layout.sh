#!/usr/bin/env bash
# `cmake --install` puts the program and its manual page where users look.
# Usage: install_layout.sh BUILD_DIR
set -euo pipefail
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/gamma-reset" ] || { echo "FAIL: no bin/gamma-reset"; exit 1; }
[ -f "$prefix/share/man/man1/gamma-reset.1.gz" ] || { echo "FAIL: no gamma-reset(1)"; exit 1; }
zgrep -q "^\.SH EXIT STATUS" "$prefix/share/man/man1/gamma-reset.1.gz" || { echo "FAIL: man page"; exit 1; }
echo "PASS: installed bin/gamma-reset and gamma-reset(1)"
