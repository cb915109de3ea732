#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (ASan/UBSan, every source coverage-
# instrumented) and runs each for the given number of seconds (default 600) on a copy of
# its seed corpus. Prints each target's executions, final coverage (edges) and features.
# A target fails on a finding (saved in its output folder) or when its coverage stays below
# its floor in fuzz/coverage-floors.txt; the run fails at once when an object of a library
# the targets link carries no coverage counters. A build that does not instrument the code
# it fuzzes cannot pass.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
# QUORIX_FUZZ_OUT names the output folder (default fuzz-out/ in the checkout); each target
# keeps its growing corpus, log and findings in a folder of its own there.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SECONDS_EACH="${1:-600}"
shift || true
OUT_ROOT="${QUORIX_FUZZ_OUT:-$ROOT/fuzz-out}"
FLOORS="$ROOT/fuzz/coverage-floors.txt"
bash "$ROOT/scripts/install-deps.sh" --test
source "$ROOT/scripts/compiler-cache.sh"
source "$ROOT/scripts/release.sh"
BUILD="$ROOT/build-fuzz"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="clang-$QUORIX_CLANG_VERSION" \
    -DCMAKE_CXX_COMPILER="clang++-$QUORIX_CLANG_VERSION" \
    -DQUORIX_BUILD_GUI=OFF -DQUORIX_BUILD_TESTS=OFF -DQUORIX_BUILD_BENCH=OFF \
    -DQUORIX_FUZZ=ON >/dev/null
cmake --build "$BUILD" --target fuzz_targets

# Every object of the libraries the targets link carries coverage counters.
blind=0
while IFS= read -r lib; do
    tmp="$(mktemp -d)"
    (cd "$tmp" && ar x "$lib")
    for obj in "$tmp"/*.o; do
        if [[ "$(objdump -h "$obj")" != *__sancov_cntrs* ]]; then
            echo "FAILED: $(basename "$lib")($(basename "$obj")) is not coverage-instrumented"
            blind=1
        fi
    done
    rm -rf "$tmp"
done < <(find "$BUILD" -name '*.a')
((blind == 0)) || exit 1
TARGETS=("$@")
if ((${#TARGETS[@]} == 0)); then
    mapfile -t TARGETS < <(find "$BUILD/fuzz" -maxdepth 1 -type f -executable -name 'fuzz_*' -printf '%f\n' | sort)
fi

# The coverage floor of a target: the number after its name in the floors file.
floor_of() {
    awk -v t="$1" '$1 == t { print $2 }' "$FLOORS"
}

status=0
for t in "${TARGETS[@]}"; do
    out="$OUT_ROOT/$t"
    mkdir -p "$out/corpus"
    cp -n "$ROOT/fuzz/corpus/$t/"* "$out/corpus/" 2>/dev/null || true
    echo "-- $t for ${SECONDS_EACH}s"
    if ! (cd "$out" && ASAN_OPTIONS=detect_leaks=1 "$BUILD/fuzz/$t" -max_total_time="$SECONDS_EACH" \
            -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 corpus >"$out/log.txt" 2>&1); then
        echo "FAILED: $t (see $out/log.txt)"; tail -40 "$out/log.txt"; status=1
        continue
    fi
    runs="$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$out/log.txt" | tail -1)"
    # libFuzzer's last status line ("#N DONE cov: E ft: F corp: ...") gives the final figures.
    last="$(grep -E ' cov: [0-9]+ ft: [0-9]+' "$out/log.txt" | tail -1)"
    cov="$(sed -E 's/.* cov: ([0-9]+).*/\1/' <<<"$last")"
    ft="$(sed -E 's/.* ft: ([0-9]+).*/\1/' <<<"$last")"
    floor="$(floor_of "$t")"
    line="$t: ${runs:-?} runs in ${SECONDS_EACH} s, coverage ${cov:-?} edges (floor ${floor:-none}), ${ft:-?} features"
    if [[ -z "$floor" ]]; then
        echo "FAILED: $line: no coverage floor for it in fuzz/coverage-floors.txt"; status=1
    elif [[ -z "$cov" ]] || ((cov < floor)); then
        echo "FAILED: $line: coverage below the floor (is the code it fuzzes instrumented?)"
        status=1
    else
        echo "Done $line"
    fi
done
exit $status
