#!/usr/bin/env bash
# Builds Brodelle and runs every test inside a Debian 13 root, whose Qt (6.8) and gcc (14) are
# newer than the ones CI builds with: the checked build of scripts/test.sh, with gcc's sanitizers.
# Not part of CI: it runs as root (a chroot in a mount and process namespace of its own), reaches
# Debian's mirror while it makes the root, and takes about 4 GB. The root is made once with
# mmdebstrap and kept, with the build, under $BRODELLE_NEWER_QT_CACHE (by default
# ~/.cache/brodelle/debian-13): later runs install only what setup.sh has gained since and build
# only what changed. It builds the tree it is in.
# usage: newer_qt.sh [ctest arguments...]   (taskset -c 0-3 newer_qt.sh: builds and tests on 4 cores)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${BRODELLE_NEWER_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/brodelle/debian-13}
mirror=${BRODELLE_DEBIAN_MIRROR:-http://deb.debian.org/debian}
system=$cache/root

if [[ $(id -u) -ne 0 ]]; then
  exec sudo --preserve-env=BRODELLE_NEWER_QT_CACHE,BRODELLE_DEBIAN_MIRROR \
    BRODELLE_NEWER_QT_CACHE="$cache" bash "$0" "$@"
fi

if [[ ! -e $system/etc/debian_version ]]; then
  if ! command -v mmdebstrap >/dev/null; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap
  fi
  rm -rf "$system.new"
  mkdir -p "$cache"
  mmdebstrap --variant=apt --include=ca-certificates trixie "$system.new" "$mirror"
  mv "$system.new" "$system"
fi
mkdir -p "$cache/build"

# What the root sees: itself as a mount, the tree read-only at /src, the kept build at /build, the
# host's name servers for apt, and its own /proc, /dev/shm and /tmp. The namespaces end with the
# script, and every mount and process in them.
inside=$(cat <<'EOF'
set -euo pipefail
system=$1
shift
# The root becomes a mount point of its own, as / is on a real system: a test that makes a mount
# namespace changes the propagation of /, and that needs a mount there.
mount --bind "$system" "$system"
mount --rbind /dev "$system/dev"
mount -t tmpfs tmpfs "$system/dev/shm"
mount -t proc proc "$system/proc"
mount -t sysfs sysfs "$system/sys"
mount -t tmpfs tmpfs "$system/tmp"
mkdir -p "$system/src" "$system/build"
mount --bind "$SRC" "$system/src"
mount -o remount,bind,ro "$system/src"
mount --bind "$BUILD" "$system/build"
touch "$system/etc/resolv.conf"
mount --bind /etc/resolv.conf "$system/etc/resolv.conf"
exec chroot "$system" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin \
  HOME=/root LANG=C.UTF-8 BRODELLE_TEST_COMPILER=gcc BRODELLE_BUILD_DIR=/build \
  bash /src/scripts/test.sh "$@"
EOF
)
echo "Debian $(cat "$system/etc/debian_version") in $system; tree $root"
SRC=$root BUILD=$cache/build unshare --mount --propagation private --pid --fork \
  bash -c "$inside" inside "$system" "$@"
