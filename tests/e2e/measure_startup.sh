#!/usr/bin/env bash
# Measures QuorixW's start-up from outside: for a data file of 65,534 records and for an
# empty one (header only), the time from starting the process until its main window is
# mapped, and the process's peak resident memory (VmHWM) once the window is up. Prints
# the figures of every run, their medians and the ratios of the goal:
#   time(full) / time(empty)                      goal: at most 1.1
#   (peak(full) - peak(empty)) / size of the file  goal: at most 1.1
# Beside them, from the program's own start-up trace, the processor time used up to the
# window's first paint by the window's thread and by the whole process: what the program
# does, apart from what the machine makes it wait for.
# Usage: tests/e2e/measure_startup.sh [RUNS]   (5 runs of each by default)
# QUORIXW_BIN defaults to build/bin/QuorixW of this checkout.
# Not a test: it asserts nothing, it reports.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export QUORIXW_BIN="${QUORIXW_BIN:-$ROOT/build/bin/QuorixW}"
export E2E_ARTEFACTS="${E2E_ARTEFACTS:-$ROOT/build/e2e-artefacts}"
export E2E_TIMEOUT="${E2E_TIMEOUT:-120}"
# No accessibility bridge: it would walk the lists and distort the figures.
export E2E_A11Y=0
export QUORIX_TRACE_STARTUP=1
RUNS="${1:-5}"
RECORDS=65534
source "$ROOT/tests/e2e/harness.sh"

e2e_setup
e2e_program_dir
data_dir="$E2E_WORK/data"
mkdir -p "$data_dir"
e2e_make_data "$data_dir/empty.dat" 0
e2e_make_data "$data_dir/full.dat" "$RECORDS"
full_size="$(stat -c %s "$data_dir/full.dat")"

now_ns() { date +%s%N; }

shown_lines() { grep -c '^QuorixW shown ' "$E2E_ARTEFACTS/program.log" 2>/dev/null || true; }

# One run: prints "milliseconds peak-kB thread-cpu-ms process-cpu-ms".
measure() {
    local file="$1" t0 t1 win="" hwm before cpu
    before="$(shown_lines)"
    t0="$(now_ns)"
    e2e_start "$file" 2>/dev/null
    # Poll every 10 ms (xdotool's own --sync waits half a second between looks).
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while [[ -z "$win" ]]; do
        win="$(e2e_find_window '^QuorixWin')"
        [[ -n "$win" ]] && break
        e2e_running || e2e_fail "the program ended during start-up"
        ((SECONDS < deadline)) || e2e_fail "no main window within ${E2E_TIMEOUT}s"
        sleep 0.01
    done
    t1="$(now_ns)"
    hwm="$(awk '/^VmHWM:/ {print $2}' "/proc/$E2E_PROG_PID/status")"
    # The first paint may come just after the window is mapped.
    for ((i = 0; i < 500 && $(shown_lines) <= before; i++)); do sleep 0.01; done
    cpu="$(awk '/^QuorixW shown / {t = $5; p = $6} END {print t + 0, p + 0}' "$E2E_PROG_LOG")"
    e2e_close "$win"
    e2e_wait_exit
    rm -f "$data_dir"/*.ini
    echo "$(((t1 - t0) / 1000000)) $hwm $cpu"
}

median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

empty_ms=() empty_kb=() full_ms=() full_kb=() pair_ratio=()
empty_thr=() empty_proc=() full_thr=() full_proc=()
for ((run = 1; run <= RUNS; run++)); do
    read -r ms kb thr proc <<<"$(measure "$data_dir/empty.dat")"
    empty_ms+=("$ms") empty_kb+=("$kb") empty_thr+=("$thr") empty_proc+=("$proc")
    printf 'run %d  empty: %6d ms  %8d kB  cpu to first paint: window thread %4d ms, all %4d ms\n' \
        "$run" "$ms" "$kb" "$thr" "$proc"
    read -r ms kb thr proc <<<"$(measure "$data_dir/full.dat")"
    full_ms+=("$ms") full_kb+=("$kb") full_thr+=("$thr") full_proc+=("$proc")
    printf 'run %d  full:  %6d ms  %8d kB  cpu to first paint: window thread %4d ms, all %4d ms\n' \
        "$run" "$ms" "$kb" "$thr" "$proc"
    pair_ratio+=("$(awk -v a="$ms" -v b="${empty_ms[-1]}" 'BEGIN {printf "%.3f", a / b}')")
done

e_ms="$(printf '%s\n' "${empty_ms[@]}" | median)"
f_ms="$(printf '%s\n' "${full_ms[@]}" | median)"
e_kb="$(printf '%s\n' "${empty_kb[@]}" | median)"
f_kb="$(printf '%s\n' "${full_kb[@]}" | median)"
echo "data file: $RECORDS records, $full_size bytes"
echo "start-up to main window (median of $RUNS): empty $e_ms ms, full $f_ms ms," \
    "ratio $(awk -v a="$f_ms" -v b="$e_ms" 'BEGIN {printf "%.2f", a / b}') (goal <= 1.1)"
echo "start-up ratio full / empty, median of the $RUNS pairs (steadier on a busy machine):" \
    "$(printf '%s\n' "${pair_ratio[@]}" | median)"
echo "peak RSS (median of $RUNS): empty $e_kb kB, full $f_kb kB," \
    "growth / file size $(awk -v a="$f_kb" -v b="$e_kb" -v s="$full_size" \
        'BEGIN {printf "%.2f", (a - b) * 1024 / s}') (goal <= 1.1)"
e_thr="$(printf '%s\n' "${empty_thr[@]}" | median)"
f_thr="$(printf '%s\n' "${full_thr[@]}" | median)"
e_proc="$(printf '%s\n' "${empty_proc[@]}" | median)"
f_proc="$(printf '%s\n' "${full_proc[@]}" | median)"
echo "processor time up to the first paint (median of $RUNS): window thread empty $e_thr ms," \
    "full $f_thr ms, ratio $(awk -v a="$f_thr" -v b="$e_thr" 'BEGIN {printf "%.2f", a / b}');" \
    "whole process empty $e_proc ms, full $f_proc ms"
