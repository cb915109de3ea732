#!/usr/bin/env bash
# Builds the Debian package of QuorixW: build/quorixw_VERSION_ARCH.deb (or in
# $QUORIX_BUILD_DIR), from a RelWithDebInfo build, its programs stripped.
#   bash scripts/package.sh
#   apt install ./build/quorixw_*.deb        # and later: apt remove quorixw
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$ROOT/scripts/install-deps.sh"
source "$ROOT/scripts/compiler-cache.sh"
BUILD="${QUORIX_BUILD_DIR:-$ROOT/build}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target QuorixW quorixw-cli quorix_manpages quorix_package_docs
rm -f "$BUILD"/quorixw_*.deb
(cd "$BUILD" && cpack -G DEB >"$BUILD/cpack.log") || { cat "$BUILD/cpack.log"; exit 1; }
ls "$BUILD"/quorixw_*.deb
