#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest:
#  1. the whole build (core, CLI, GUI on the offscreen platform, end to end on Xvfb, the
#     install into a temporary prefix, fuzz corpus replays), then the Debian package built
#     (scripts/package.sh) from that tested build and inspected;
#  2. the core and CLI tests again in a Release build (-O3);
#  3. the core tests and fuzz replays again under AddressSanitizer and UBSan;
#  4. a short libFuzzer run of every fuzz target (clang, ASan/UBSan);
#  5. the other supported Debian release (Debian 13 on Debian 12, and the other way round)
#     in a clean chroot made for the run (scripts/chroot.sh, as root): stage 1 there, its
#     own package built, inspected, installed and started there.
# With --this-release only stages 1 and 5's package are run (what the chroot runs).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ONLY_THIS_RELEASE=0
[[ "${1:-}" == --this-release ]] && ONLY_THIS_RELEASE=1
bash "$ROOT/scripts/install-deps.sh" --test
source "$ROOT/scripts/compiler-cache.sh"
source "$ROOT/scripts/release.sh"
BUILD="${QUORIX_BUILD_DIR:-$ROOT/build}"
export QUORIX_BUILD_DIR="$BUILD"
STARTED=$SECONDS
stage() { # prints the stage's name and how long the one before took
    [[ -n "${STAGE_NAME:-}" ]] && echo "== took $((SECONDS - STAGE_START)) s: $STAGE_NAME"
    STAGE_NAME="$1" STAGE_START=$SECONDS
    [[ -n "$1" ]] && echo "== $1 ($QUORIX_RELEASE)"
    return 0
}
JOBS="$(nproc)"
LOGS="$(mktemp -d)"
trap 'rm -rf "$LOGS"' EXIT
# Runs ctest with the given arguments, keeping its output for the summary at the end. A
# failing run does not end the script: the later runs still go, and the closing line counts
# its failures.
run_ctest() {
    local log="$LOGS/ctest-$((++CTEST_RUNS)).log"
    set +e
    ctest "$@" 2>&1 | tee "$log"
    local status="${PIPESTATUS[0]}"
    set -e
    ((status == 0)) || ctest_status=1
}
CTEST_RUNS=0
ctest_status=0

stage "build and test (RelWithDebInfo)"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUORIX_TESTS_REQUIRED=ON >/dev/null
cmake --build "$BUILD"
QT_QPA_PLATFORM=offscreen run_ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"

stage "Debian package: built by CPack, inspected, installed and started"
package_status=0
{ bash "$ROOT/scripts/package.sh" &&
    bash "$ROOT/tests/install/check_deb.sh" "$BUILD"/quorixw_*.deb &&
    bash "$ROOT/tests/install/install_deb.sh" "$BUILD"/quorixw_*.deb; } || package_status=1

fuzz_status=0
other_status=0
other_counts=""
if ((!ONLY_THIS_RELEASE)); then
    stage "core and CLI tests in a Release build (-O3)"
    cmake -S "$ROOT" -B "$ROOT/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DQUORIX_BUILD_GUI=OFF -DQUORIX_BUILD_BENCH=OFF -DQUORIX_TESTS_REQUIRED=ON >/dev/null
    cmake --build "$ROOT/build-release" --target core_tests cli_tests
    run_ctest --test-dir "$ROOT/build-release" --output-on-failure -j "$JOBS" -L '^(core|cli)$'

    stage "core under ASan/UBSan"
    cmake -S "$ROOT" -B "$ROOT/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DQUORIX_BUILD_GUI=OFF -DQUORIX_BUILD_BENCH=OFF -DQUORIX_SANITIZE=ON \
        -DQUORIX_TESTS_REQUIRED=ON >/dev/null
    cmake --build "$ROOT/build-asan"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run_ctest --test-dir "$ROOT/build-asan" --output-on-failure -j "$JOBS"

    stage "fuzz smoke run (libFuzzer, ${QUORIX_FUZZ_SECONDS:-20} s a target)"
    set +e
    bash "$ROOT/scripts/fuzz.sh" "${QUORIX_FUZZ_SECONDS:-20}" | tee "$LOGS/fuzz.log"
    fuzz_status="${PIPESTATUS[0]}"
    set -e

    # The other release: its own build, tests and package in a clean chroot. It needs root
    # (mmdebstrap, mounts); elsewhere it is skipped, and in CI that is a failure.
    case "$QUORIX_RELEASE" in
    bookworm) other=trixie ;;
    *) other=bookworm ;;
    esac
    stage "the other release, $other, in a clean chroot"
    if [[ "$(id -u)" == 0 && "${QUORIX_OTHER_RELEASE:-1}" != 0 ]]; then
        set +e
        bash "$ROOT/scripts/chroot.sh" "$other" \
            env QUORIX_BUILD_DIR="/src/build-$other" \
            bash scripts/test.sh --this-release 2>&1 | tee "$LOGS/other.log"
        other_status="${PIPESTATUS[0]}"
        set -e
        other_counts="$(grep -E '^[0-9]+ passed, [0-9]+ failed, [0-9]+ skipped$' "$LOGS/other.log" |
            tail -1 || true)"
        [[ -n "$other_counts" ]] || other_counts="0 passed, 1 failed, 0 skipped"
    else
        echo "skipped: needs root (or QUORIX_OTHER_RELEASE=0 was set)"
        other_counts="0 passed, $([[ "${CI:-}" == true ]] && echo 1 || echo 0) failed, 1 skipped"
        [[ "${CI:-}" == true ]] && other_status=1
    fi
fi
stage ""

# One closing line over all runs: the ctest runs' counts, the package check, and one per
# fuzz target. CTest counts a skipped test among the passed ones ("0 tests failed out of N"
# with the skips listed under "The following tests did not run"), so skips are taken from
# that list. Disabled tests are not in N and are not counted.
# In CI, as root, nothing stands in the way of the full-disk save, the kept owner and group
# a second user's program and the CLI's full disk (a small tmpfs mounted for it): a skip of
# any of them is a failure there.
MUST_RUN='^(e2e\.close_full_disk|e2e\.instance_lock_users|SaveSafety\.OwnerAndGroupOfTheOldFileAreKept|CliWrite\.FullDiskChangesNothing)$'
must_run_here=0
[[ "${CI:-}" == true && "$(id -u)" == 0 ]] && must_run_here=1
passed=0
failed=0
skipped=0
for log in "$LOGS"/ctest-*.log; do
    line="$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1 || true)"
    if [[ -z "$line" ]]; then
        echo "no CTest summary in $(basename "$log")"
        failed=$((failed + 1))
        continue
    fi
    total="$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")"
    bad="$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")"
    mapfile -t skips < <(sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/p' "$log")
    forced=0
    for name in "${skips[@]}"; do
        if ((must_run_here)) && [[ "$name" =~ $MUST_RUN ]]; then
            echo "skipped in CI as root, counted as failed: $name"
            forced=$((forced + 1))
        fi
    done
    passed=$((passed + total - bad - ${#skips[@]}))
    failed=$((failed + bad + forced))
    skipped=$((skipped + ${#skips[@]} - forced))
done
fuzz_ok="$(grep -c '^Done ' "$LOGS/fuzz.log" 2>/dev/null || true)"
fuzz_bad="$(grep -c '^FAILED: ' "$LOGS/fuzz.log" 2>/dev/null || true)"
passed=$((passed + ${fuzz_ok:-0} + (package_status == 0)))
failed=$((failed + ${fuzz_bad:-0} + package_status))
if [[ -n "$other_counts" ]]; then
    read -r op _ of _ os _ <<<"${other_counts//,/}"
    passed=$((passed + op)) failed=$((failed + of)) skipped=$((skipped + os))
    echo "$other (chroot): $other_counts"
fi
# The slowest tests of this release's runs, to watch CI's time.
echo "slowest tests:"
cat "$LOGS"/ctest-*.log | sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/p' |
    sort -rn | sed -n '1,10s/^/    /p'
echo "took $((SECONDS - STARTED)) s in all ($QUORIX_RELEASE)"
echo "$passed passed, $failed failed, $skipped skipped"
((package_status == 0 && ctest_status == 0 && failed == 0 && other_status == 0)) || exit 1
exit "$fuzz_status"
