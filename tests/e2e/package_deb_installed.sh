#!/usr/bin/env bash
# The Debian package installed into this machine: dpkg installs it, the
# installed program resets a real X server and its manual page is found,
# and purging leaves nothing behind. Needs root, as dpkg does. Where
# gamma-reset is installed already it leaves that installation alone and
# says so (a skip). Run by scripts/test.sh, never by ctest, so that a
# build by hand installs nothing.
# Usage: package_deb_installed.sh BUILD_DIR VERSION CRTC_GAMMA
. "$(dirname "$0")/lib.sh"
build=$1 version=$2 probe=$3

[ "$(id -u)" -eq 0 ] || { echo "SKIP: package_deb_installed: installing a package needs root"; exit 77; }
make_deb "$build" "$version"
status=$(dpkg-query -W -f='${db:Status-Abbrev}' gamma-reset 2>/dev/null || true)
if [ -n "${status// /}" ] && [ "${status:0:2}" != un ]; then
    echo "SKIP: package_deb_installed: gamma-reset $(dpkg-query -W -f='${Version}' gamma-reset) is installed" \
        "here, so the package was not installed, run or purged"
    exit 77
fi
# Whatever happens from here, what this test installed goes again.
trap 'dpkg --purge gamma-reset >/dev/null 2>&1 || true; stop_everything' EXIT
dpkg -i "$DEB" >"$WORK/dpkg.log" 2>&1 || { cat "$WORK/dpkg.log" >&2; fail "dpkg -i"; }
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
