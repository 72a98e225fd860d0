#!/usr/bin/env bash
# Installs the Debian packages that a task needs, when any is missing.
#   install-deps.sh program    build and run the Linux program (and its demo):
#                              the program preset, no tests
#   install-deps.sh native     also run the native preset's tests: the test
#                              X servers, Wayland, valgrind, the packaging
#                              tools, Little CMS (the profiles' oracle),
#                              redshift and gammastep (night-light tools),
#                              GNOME's, KDE's and sway's compositors
#   install-deps.sh sanitize   the same for the sanitize preset
#   install-deps.sh windows    the Windows cross build and its tests: Wine,
#                              its 32-bit libraries, the test X servers,
#                              the PE parser, a YAML parser, locales, and XCB to
#                              build the helper that sets a root window's
#                              profile
#   install-deps.sh roots      make a fresh Debian root (scripts/test-on.sh)
#   install-deps.sh all        every preset's, and the benchmark's
set -euo pipefail

program=(cmake make g++ pkg-config libxcb1-dev libxcb-randr0-dev libsystemd-dev xvfb)
x_servers=(xvfb xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils x11-utils xauth)
# Desktops to check against: GNOME's (mutter, its colour daemon, dconf for
# its settings, and colord, through which mutter sets an X11 session's
# ramps), KDE's (KWin on Wayland and on X11, and its night light, which
# Debian 13's kwin-wayland does not pull in), sway with wlsunset, a session
# bus and gdbus to drive them.
desktops=(mutter gnome-settings-daemon dconf-service colord kwin-wayland kwin-x11 kwin-common sway wlsunset
          dbus-daemon libglib2.0-bin)
# The check's JSON document is held to its schema by python3-jsonschema;
# the manual's jq example is run with jq.
native=("${program[@]}" googletest "${x_servers[@]}" weston xwayland python3 python3-jsonschema jq valgrind
        dpkg-dev file lintian man-db liblcms2-dev redshift gammastep "${desktops[@]}")
sanitize=("${program[@]}" googletest "${x_servers[@]}" weston xwayland python3 python3-jsonschema jq liblcms2-dev
          redshift gammastep "${desktops[@]}")
windows=(cmake make googletest g++-mingw-w64-i686 wine wine32:i386 libxxf86vm1:i386 libxrandr2:i386
         "${x_servers[@]}" python3 python3-pefile python3-yaml python3-jsonschema locales gcc pkg-config libxcb1-dev
         libxcb-randr0-dev)
bench=(hyperfine time)
roots=(debootstrap)

case ${1:-} in
    program) wanted=("${program[@]}") ;;
    native) wanted=("${native[@]}") ;;
    sanitize) wanted=("${sanitize[@]}") ;;
    windows) wanted=("${windows[@]}") ;;
    roots) wanted=("${roots[@]}") ;;
    all) wanted=("${native[@]}" "${sanitize[@]}" "${windows[@]}" "${bench[@]}") ;;
    *) echo "usage: $0 program|native|sanitize|windows|roots|all" >&2; exit 2 ;;
esac

missing=()
for package in $(printf '%s\n' "${wanted[@]}" | sort -u); do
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
