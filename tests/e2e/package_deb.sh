#!/usr/bin/env bash
# The Debian package: cpack makes it in the build tree, lintian finds
# nothing wrong, dpkg installs it, the installed program resets a real X
# server and its manual page is found, and purging leaves nothing behind.
# Needs root, as dpkg does; it installs into this machine, so where
# gamma-reset is installed already it checks the package but leaves that
# installation alone, and says so (a skip).
# Usage: package_deb.sh BUILD_DIR VERSION CRTC_GAMMA
. "$(dirname "$0")/lib.sh"
build=$1 version=$2 probe=$3

[ "$(id -u)" -eq 0 ] || { echo "SKIP: package_deb: installing a package needs root"; exit 77; }
deb="$build/gamma-reset_${version}_$(dpkg --print-architecture).deb"
rm -f "$deb"
(cd "$build" && cpack -G DEB >"$WORK/cpack.log" 2>&1) || { cat "$WORK/cpack.log" >&2; fail "cpack"; }
[ -f "$deb" ] || fail "cpack made no $deb"

lintian_status=0
lintian --fail-on error,warning "$deb" >"$WORK/lintian.log" 2>&1 || lintian_status=$?
grep -v 'root privileges' "$WORK/lintian.log" || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors or warnings"

dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sort > "$WORK/contents"
cat > "$WORK/expected" <<FILES
./usr/bin/gamma-reset
./usr/share/doc/gamma-reset/changelog.gz
./usr/share/doc/gamma-reset/copyright
./usr/share/man/man1/gamma-reset.1.gz
FILES
diff -u "$WORK/expected" "$WORK/contents" >&2 || fail "the package holds other files"
[ "$(dpkg-deb -f "$deb" Section)" = x11 ] || fail "section"
dpkg-deb -f "$deb" Depends | grep -q 'libxcb-randr0' || fail "no computed dependencies"

status=$(dpkg-query -W -f='${db:Status-Abbrev}' gamma-reset 2>/dev/null || true)
if [ -n "${status// /}" ] && [ "${status:0:2}" != un ]; then
    echo "SKIP: package_deb: gamma-reset $(dpkg-query -W -f='${Version}' gamma-reset) is installed" \
        "here, so the package was checked (lintian, contents) but not installed, run or purged"
    exit 77
fi
# Whatever happens from here, what this test installed goes again.
trap 'dpkg --purge gamma-reset >/dev/null 2>&1 || true; stop_everything' EXIT
dpkg -i "$deb" >"$WORK/dpkg.log" 2>&1 || { cat "$WORK/dpkg.log" >&2; fail "dpkg -i"; }
installed=$(dpkg -L gamma-reset)
[ "$(/usr/bin/gamma-reset --version)" = "gamma-reset $version" ] || fail "installed --version"
[ "$(man -w gamma-reset)" = /usr/share/man/man1/gamma-reset.1.gz ] || fail "man -w gamma-reset"

start_xvfb
"$probe" skew
run_captured /usr/bin/gamma-reset
expect_status 0
expect_stdout "$PROGRESS"
expect_no_stderr
"$probe" check >/dev/null || fail "the installed program did not reset the ramp"

dpkg --purge gamma-reset >"$WORK/dpkg.log" 2>&1 || { cat "$WORK/dpkg.log" >&2; fail "dpkg --purge"; }
while read -r path; do
    [ -d "$path" ] || [ ! -e "$path" ] || fail "$path is left after purging"
done <<<"$installed"
[ ! -d /usr/share/doc/gamma-reset ] || fail "its doc directory is left after purging"
! dpkg -s gamma-reset >/dev/null 2>&1 || fail "dpkg still knows the package"
echo "PASS: the package is clean, installs, resets and purges"
