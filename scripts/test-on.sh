#!/usr/bin/env bash
# Runs a command of this checkout inside a fresh minimal root of a Debian
# release, as on a new machine of that release: by default every test
# (scripts/test.sh), whose packages are installed there for real.
#   test-on.sh trixie                  every test on Debian 13
#   test-on.sh bookworm scripts/run.sh the Quick start's first command on Debian 12
# The root is made by debootstrap, kept pristine as a tarball, and unpacked
# anew for each run; apt's downloads are kept beside it. Both live in
# GAMMA_RESET_CACHE (/var/cache/gamma-reset), outside the checkout. Needs
# root: it mounts and chroots. The root is removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

release=${1:-}
[ -n "$release" ] || { echo "usage: $0 RELEASE [COMMAND...]" >&2; exit 2; }
shift
[ "$(id -u)" -eq 0 ] || { echo "$0: must run as root (it mounts and chroots)" >&2; exit 2; }
cache=${GAMMA_RESET_CACHE:-/var/cache/gamma-reset}
pristine="$cache/$release-minbase.tar"
archives="$cache/$release-archives"
mkdir -p "$cache" "$archives/partial"

if [ ! -s "$pristine" ]; then
    command -v debootstrap >/dev/null || scripts/install-deps.sh roots
    echo "== $release: a new minimal root (debootstrap)"
    made=$(mktemp -d /var/tmp/gamma-reset-debootstrap.XXXXXX)
    debootstrap --variant=minbase "$release" "$made" >"$made.log" 2>&1 ||
        { tail -n 20 "$made.log" >&2; rm -rf "$made" "$made.log"; echo "$0: debootstrap $release failed" >&2; exit 1; }
    tar -C "$made" -cf "$pristine.new" . && mv "$pristine.new" "$pristine"
    rm -rf "$made" "$made.log"
fi

root=$(mktemp -d "/var/tmp/gamma-reset-$release.XXXXXX")
mounts=()
remove_root() {
    local at
    for (( i = ${#mounts[@]} - 1; i >= 0; i-- )); do
        umount -l "${mounts[i]}" 2>/dev/null || true
    done
    # Never remove through a mount that is still there.
    for at in "${mounts[@]}"; do
        if grep -qF " $at " /proc/mounts; then
            echo "$0: $at is still mounted; $root is left in place" >&2
            return
        fi
    done
    rm -rf "$root"
}
trap remove_root EXIT
mount_in_root() {
    local at="$root$1"
    shift
    mkdir -p "$at"
    mount "$@" "$at"
    mounts+=("$at")
}

echo "== $release: a fresh root in $root"
tar -C "$root" -xf "$pristine"
# As a booted machine has it.
chmod 755 "$root"
mount_in_root /proc -t proc proc
mount_in_root /sys --bind /sys
mount_in_root /dev --bind /dev
mount_in_root /dev/pts --bind /dev/pts
mount_in_root /dev/shm -t tmpfs -o mode=1777 shm
mount_in_root /var/cache/apt/archives --bind "$archives"
mkdir -p -m 1777 "$root/tmp/.X11-unix"
chmod 1777 "$root/tmp/.X11-unix"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The checkout as it stands, its build trees left out.
mkdir "$root/src"
git ls-files -z --cached --others --exclude-standard | tar -cf - --null -T - | tar -C "$root/src" -xf -

in_root=(chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
         LANG=C.UTF-8 CI="${CI:-}" sh -c)
if [ $# -gt 0 ]; then
    "${in_root[@]}" 'cd /src && exec "$@"' sh "$@"
    exit
fi
# The install needs the network; the tests run in a network namespace of
# their own, so that their X servers' abstract sockets do not meet the
# host's.
"${in_root[@]}" 'cd /src && scripts/install-deps.sh all'
unshare -n sh -c 'ip link set lo up && exec "$@"' sh "${in_root[@]}" 'cd /src && exec scripts/test.sh'
