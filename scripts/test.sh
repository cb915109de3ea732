#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest:
#  1. the whole build (core, CLI, GUI on the offscreen platform, end to end on Xvfb, the
#     install into a temporary prefix, fuzz corpus replays), then the Debian package built
#     (scripts/package.sh) from that tested build and inspected;
#  2. the core and CLI tests again in a Release build (-O3);
#  3. the core tests and fuzz replays again under AddressSanitizer and UBSan;
#  4. a short libFuzzer run of every fuzz target (clang, ASan/UBSan).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$ROOT/scripts/install-deps.sh"
source "$ROOT/scripts/compiler-cache.sh"
JOBS="$(nproc)"
LOGS="$(mktemp -d)"
trap 'rm -rf "$LOGS"' EXIT
# Runs ctest with the given arguments, keeping its output for the summary at the end.
run_ctest() {
    local log="$LOGS/ctest-$((++CTEST_RUNS)).log"
    ctest "$@" 2>&1 | tee "$log"
    return "${PIPESTATUS[0]}"
}
CTEST_RUNS=0

echo "== build and test (RelWithDebInfo)"
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build"
QT_QPA_PLATFORM=offscreen run_ctest --test-dir "$ROOT/build" --output-on-failure -j "$JOBS"

echo "== Debian package: built by CPack and inspected"
package_status=0
{ bash "$ROOT/scripts/package.sh" &&
    bash "$ROOT/tests/install/check_deb.sh" "$ROOT"/build/quorixw_*.deb; } || package_status=1

echo "== core and CLI tests in a Release build (-O3)"
cmake -S "$ROOT" -B "$ROOT/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUORIX_BUILD_GUI=OFF -DQUORIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$ROOT/build-release" --target core_tests cli_tests
run_ctest --test-dir "$ROOT/build-release" --output-on-failure -j "$JOBS" -L '^(core|cli)$'

echo "== core under ASan/UBSan"
cmake -S "$ROOT" -B "$ROOT/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DQUORIX_BUILD_GUI=OFF -DQUORIX_BUILD_BENCH=OFF -DQUORIX_SANITIZE=ON >/dev/null
cmake --build "$ROOT/build-asan"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_ctest --test-dir "$ROOT/build-asan" --output-on-failure -j "$JOBS"

echo "== fuzz smoke run (libFuzzer, ${QUORIX_FUZZ_SECONDS:-20} s a target)"
bash "$ROOT/scripts/fuzz.sh" "${QUORIX_FUZZ_SECONDS:-20}" | tee "$LOGS/fuzz.log"
fuzz_status="${PIPESTATUS[0]}"

# One closing line over all runs: the ctest runs' counts, the package check, and one per
# fuzz target.
passed=0
failed=0
for log in "$LOGS"/ctest-*.log; do
    line="$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)"
    total="$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")"
    bad="$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")"
    passed=$((passed + total - bad))
    failed=$((failed + bad))
done
fuzz_ok="$(grep -c '^Done ' "$LOGS/fuzz.log" || true)"
fuzz_bad="$(grep -c '^FAILED: ' "$LOGS/fuzz.log" || true)"
passed=$((passed + fuzz_ok + (package_status == 0)))
failed=$((failed + fuzz_bad + package_status))
echo "$passed passed, $failed failed"
((package_status == 0)) || exit 1
exit "$fuzz_status"
