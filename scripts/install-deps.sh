#!/usr/bin/env bash
# Installs the Debian packages that a task needs, when any is missing.
#   install-deps.sh native   build and run the Linux program (and its demo)
#   install-deps.sh all      also the Windows cross build, Wine, the test
#                            X servers, the packaging tools and the
#                            benchmark's
set -euo pipefail

native=(cmake make g++ pkg-config googletest libxcb1-dev libxcb-randr0-dev xvfb)
all=("${native[@]}" g++-mingw-w64-i686 wine wine32:i386 libxxf86vm1:i386 libxrandr2:i386
     xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils x11-utils xauth
     weston xwayland python3 python3-pefile locales valgrind hyperfine time dpkg-dev file lintian man-db)

case ${1:-} in
    native) wanted=("${native[@]}") ;;
    all) wanted=("${all[@]}") ;;
    *) echo "usage: $0 native|all" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null || true)
    [ "${status:0:2}" = ii ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
