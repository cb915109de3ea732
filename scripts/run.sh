#!/usr/bin/env bash
# Builds QuorixW and starts it; arguments go to the program (an optional data file).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$ROOT/scripts/build.sh"
exec "${QUORIX_BUILD_DIR:-$ROOT/build}/bin/QuorixW" "$@"
