#!/usr/bin/env bash
# Installs what building and running need, when missing, and builds into build/ (or
# $QUORIX_BUILD_DIR): the program, quorixw-cli, and the tests and benchmarks when their
# libraries are there (bash scripts/test.sh installs them).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$ROOT/scripts/install-deps.sh"
source "$ROOT/scripts/compiler-cache.sh"
BUILD="${QUORIX_BUILD_DIR:-$ROOT/build}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$BUILD"
