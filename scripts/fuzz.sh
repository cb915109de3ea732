#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (ASan/UBSan) and runs each for the
# given number of seconds (default 600) on a copy of its seed corpus. Findings land in
# fuzz-out/NAME/ and fail the run.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SECONDS_EACH="${1:-600}"
shift || true
bash "$ROOT/scripts/install-deps.sh"
BUILD="$ROOT/build-fuzz"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DQUORIX_BUILD_GUI=OFF -DQUORIX_BUILD_TESTS=OFF -DQUORIX_BUILD_BENCH=OFF \
    -DQUORIX_FUZZ=ON >/dev/null
cmake --build "$BUILD"
TARGETS=("$@")
if ((${#TARGETS[@]} == 0)); then
    mapfile -t TARGETS < <(find "$BUILD/fuzz" -maxdepth 1 -type f -executable -name 'fuzz_*' -printf '%f\n' | sort)
fi
status=0
for t in "${TARGETS[@]}"; do
    out="$ROOT/fuzz-out/$t"
    mkdir -p "$out/corpus"
    cp -n "$ROOT/fuzz/corpus/$t/"* "$out/corpus/" 2>/dev/null || true
    echo "-- $t for ${SECONDS_EACH}s"
    if ! (cd "$out" && ASAN_OPTIONS=detect_leaks=1 "$BUILD/fuzz/$t" -max_total_time="$SECONDS_EACH" \
            -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 corpus >"$out/log.txt" 2>&1); then
        echo "FAILED: $t (see $out/log.txt)"; tail -40 "$out/log.txt"; status=1
    else
        grep -E '^stat::number_of_executed_units|^Done' "$out/log.txt" | tr '\n' ' '; echo
    fi
done
exit $status
