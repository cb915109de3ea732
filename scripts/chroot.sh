#!/usr/bin/env bash
# Runs a command in a clean chroot of another Debian release, made anew by mmdebstrap from
# the same package archive as this machine's, with this checkout bound at /src:
#   bash scripts/chroot.sh RELEASE COMMAND...      (RELEASE: bookworm or trixie; as root)
# The chroot gets its own /proc, /sys, /dev, /run and /tmp; everything mounted is taken
# away again when the command ends, whatever its outcome, and the chroot with it (set
# QUORIX_CHROOT_KEEP=1 to keep it for a look). Downloaded packages are kept in
# $QUORIX_CHROOT_CACHE (default /var/cache/quorixw/chroot-RELEASE) and compiled objects in
# its ccache/ folder, so a second run downloads and compiles only what changed. To work on
# one chroot by hand, QUORIX_CHROOT_DIR names a chroot made before (it is used as it is and
# kept).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RELEASE="${1:?release (bookworm or trixie)}"
shift
(($#)) || { echo "chroot.sh: no command given" >&2; exit 2; }
[[ "$(id -u)" == 0 ]] || { echo "chroot.sh: must run as root (mmdebstrap, mounts)" >&2; exit 2; }

CACHE="${QUORIX_CHROOT_CACHE:-/var/cache/quorixw/chroot-$RELEASE}"
REUSE=0
if [[ -n "${QUORIX_CHROOT_DIR:-}" && -x "${QUORIX_CHROOT_DIR}/bin/bash" ]]; then
    DIR="$QUORIX_CHROOT_DIR" REUSE=1
else
    DIR="$(mktemp -d /var/tmp/quorixw-$RELEASE.XXXXXX)"
fi
mkdir -p "$CACHE/archives/partial" "$CACHE/ccache"

if ! command -v mmdebstrap >/dev/null; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap >/dev/null
fi

# The archive this machine installs from (deb822 or one-line sources).
MIRROR="$(grep -hoE 'https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list.d/*.sources \
    /etc/apt/sources.list 2>/dev/null | head -1 | tr -d ' ' || true)"
MIRROR="${QUORIX_CHROOT_MIRROR:-${MIRROR:-http://deb.debian.org/debian}}"
SECURITY="${MIRROR%/debian*}/debian-security"

mounted=()
cleanup() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -l "${mounted[i]}" 2>/dev/null || true
    done
    if [[ "${QUORIX_CHROOT_KEEP:-}" == 1 || "$REUSE" == 1 ]]; then
        echo "chroot.sh: kept $DIR"
    else
        # Only what is no longer a mount point goes (a bound checkout must never be touched).
        if ! grep -q " $DIR/" /proc/self/mounts; then rm -rf --one-file-system "$DIR"; fi
    fi
}
trap cleanup EXIT
bind() { # bind SOURCE TARGET-IN-CHROOT [options]
    mkdir -p "$DIR$2"
    mount --bind "$1" "$DIR$2"
    mounted+=("$DIR$2")
}

if ((!REUSE)); then
    echo "chroot.sh: making a $RELEASE chroot from $MIRROR in $DIR"
    # The downloads of the base system go through the cache as those of the installs do.
    mmdebstrap --variant=apt --quiet --skip=download/empty \
        --include=ca-certificates,ccache \
        --setup-hook="mkdir -p \"\$1/var/cache/apt/archives\" && cp -l $CACHE/archives/*.deb \"\$1/var/cache/apt/archives/\" 2>/dev/null || true" \
        --customize-hook="cp -ln \"\$1\"/var/cache/apt/archives/*.deb $CACHE/archives/ 2>/dev/null || true; rm -f \"\$1\"/var/cache/apt/archives/*.deb" \
        "$RELEASE" "$DIR" "deb $MIRROR $RELEASE main" "deb $MIRROR $RELEASE-updates main" \
        "deb $SECURITY $RELEASE-security main"
fi

mkdir -p "$DIR/proc" "$DIR/sys" "$DIR/dev" "$DIR/run" "$DIR/tmp"
mount -t proc proc "$DIR/proc" && mounted+=("$DIR/proc")
mount --rbind /sys "$DIR/sys" && mount --make-rslave "$DIR/sys" && mounted+=("$DIR/sys")
mount --rbind /dev "$DIR/dev" && mount --make-rslave "$DIR/dev" && mounted+=("$DIR/dev")
mount -t tmpfs -o mode=755 tmpfs "$DIR/run" && mounted+=("$DIR/run")
mount -t tmpfs -o mode=1777 tmpfs "$DIR/tmp" && mounted+=("$DIR/tmp")
mkdir -p "$DIR/run/lock" "$DIR/run/user"
chmod 1777 "$DIR/run/lock"
# The X and ICE socket folders, as a booted system's tmpfiles makes them (shared, sticky):
# KWin's Xwayland refuses a socket folder without the sticky bit.
mkdir -p "$DIR/tmp/.X11-unix" "$DIR/tmp/.ICE-unix"
chmod 1777 "$DIR/tmp/.X11-unix" "$DIR/tmp/.ICE-unix"
bind "$CACHE/archives" /var/cache/apt/archives
bind "$CACHE/ccache" /root/.cache/ccache
bind "$ROOT" /src
cp /etc/resolv.conf "$DIR/etc/resolv.conf" 2>/dev/null || true
# Packages installed in the chroot start no service of theirs (a D-Bus system bus, say).
printf '#!/bin/sh\nexit 101\n' >"$DIR/usr/sbin/policy-rc.d"
chmod 755 "$DIR/usr/sbin/policy-rc.d"
# apt in the chroot keeps what it downloads, for the next run.
echo 'Binary::apt::APT::Keep-Downloaded-Packages "true";' >"$DIR/etc/apt/apt.conf.d/10keep"

echo "chroot.sh: running in $RELEASE: $*"
set +e
chroot "$DIR" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 TERM="${TERM:-dumb}" CI="${CI:-}" DEBIAN_FRONTEND=noninteractive \
    PYTHONDONTWRITEBYTECODE=1 \
    CCACHE_DIR=/root/.cache/ccache QUORIX_CHROOT="$RELEASE" \
    ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL="$CMAKE_BUILD_PARALLEL_LEVEL"} \
    bash -c 'cd /src && exec "$@"' chroot-run "$@"
status=$?
set -e
exit "$status"
