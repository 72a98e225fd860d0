#!/usr/bin/env bash
# The Debian package: cpack makes it in the build tree, lintian finds
# nothing wrong, and it holds what it should. Nothing is installed here:
# package_deb_installed.sh, which scripts/test.sh runs, installs it.
# Usage: package_deb.sh BUILD_DIR VERSION
. "$(dirname "$0")/lib.sh"
build=$1 version=$2

make_deb "$build" "$version"

lintian_status=0
lintian --fail-on error,warning "$DEB" >"$WORK/lintian.log" 2>&1 || lintian_status=$?
grep -v 'root privileges' "$WORK/lintian.log" || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors or warnings"

dpkg-deb -c "$DEB" | awk '{print $6}' | grep -v '/$' | sort > "$WORK/contents"
cat > "$WORK/expected" <<FILES
./usr/bin/gamma-reset
./usr/lib/systemd/user/gamma-reset-keep.service
./usr/share/doc/gamma-reset/changelog.gz
./usr/share/doc/gamma-reset/copyright
./usr/share/doc/gamma-reset/json.md.gz
./usr/share/gamma-reset/gamma-reset.schema.json
./usr/share/man/man1/gamma-reset.1.gz
FILES
diff -u "$WORK/expected" "$WORK/contents" >&2 || fail "the package holds other files"
[ "$(dpkg-deb -f "$DEB" Section)" = x11 ] || fail "section"
dpkg-deb -f "$DEB" Depends | grep -q 'libxcb-randr0' || fail "no computed dependencies"
echo "PASS: the package is clean and holds its files"
