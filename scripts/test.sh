#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest:
#  1. the whole build (core, CLI, GUI on the offscreen platform, end to end on Xvfb, fuzz
#     corpus replays);
#  2. the core tests and fuzz replays again under AddressSanitizer and UBSan;
#  3. a short libFuzzer run of every fuzz target (clang, ASan/UBSan).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$ROOT/scripts/install-deps.sh"
JOBS="$(nproc)"

echo "== build and test (RelWithDebInfo)"
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$ROOT/build" --output-on-failure -j "$JOBS"

echo "== core under ASan/UBSan"
cmake -S "$ROOT" -B "$ROOT/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DQUORIX_BUILD_GUI=OFF -DQUORIX_BUILD_BENCH=OFF -DQUORIX_SANITIZE=ON >/dev/null
cmake --build "$ROOT/build-asan"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$ROOT/build-asan" --output-on-failure -j "$JOBS"

echo "== fuzz smoke run (libFuzzer, ${QUORIX_FUZZ_SECONDS:-20} s a target)"
bash "$ROOT/scripts/fuzz.sh" "${QUORIX_FUZZ_SECONDS:-20}"
