#!/usr/bin/env bash
# Wakeups of an idle program in a headless sway session, the program a native Wayland client
# reading the clipboard through data-control, as the end-to-end cases run it (the session
# of tests/e2e/sway_harness.sh: sway, swaybar as the tray host, mako, foot in front).
#
#   QUORIXW_BIN=build-rel/bin/QuorixW BARE_BIN=build-rel/bin/bare_window \
#       bash bench/idle_wakeups_sway.sh [RECORDS] [SECONDS]
#
# The bare Qt window first, then the program on a data file of RECORDS records (65534 by
# default) with nothing unsaved: each waits until painted, the program picks one copied ID
# (then nothing more happens), and the context switches of all its threads are counted over
# SECONDS seconds (30 by default). Prints "bare N S E" and "program N S E": wakeups a second,
# threads started and ended in the window.
# Not a test: it reports (bench/idle_wakeups.py prints it beside the X11 figures).
set -euo pipefail
: "${BARE_BIN:?BARE_BIN must name the bare_window program}"
RECORDS="${1:-65534}"
SECONDS_IDLE="${2:-30}"
WL_CASE=idle_wakeups_sway
E2E_ARTEFACTS="${E2E_ARTEFACTS:-${TMPDIR:-/tmp}/quorixw-bench-artefacts}"
source "$(dirname "$0")/../tests/e2e/sway_harness.sh"

# "TID SWITCHES" for every thread of PID: its voluntary and involuntary switches.
switches() {
    local status
    for status in /proc/"$1"/task/*/status; do
        awk -v t="$(basename "$(dirname "$status")")" \
            '/^(non)?voluntary_ctxt_switches/ {n += $2} END {print t, n + 0}' "$status" \
            2>/dev/null || true # a thread that ended meanwhile
    done
}

# idle_rate PID LOG SHOWN [COPY]: waits for SHOWN in LOG, copies COPY if given, lets the
# work settle and prints the switches a second over SECONDS_IDLE.
idle_rate() {
    local pid="$1" log="$2" shown="$3" copy="${4:-}"
    e2e_poll 120 "'$shown' in $log" grep -qa "^$shown" "$log"
    if [[ -n "$copy" ]]; then
        wl_copy "$copy"
        e2e_poll "$E2E_TIMEOUT" "the pass of the copy" wl_passed "known 1 ABC00007"
    fi
    sleep 3 # the start-up's and the copy's own work settles
    local before="$E2E_WORK/switches.before"
    switches "$pid" >"$before"
    sleep "$SECONDS_IDLE"
    kill -0 "$pid" 2>/dev/null || e2e_fail "$log: the process ended during the measure"
    # The switches of threads that lived through the window, and all of those started in
    # it; a thread that ended in it is counted as the number ended.
    switches "$pid" | awk -v s="$SECONDS_IDLE" '
        NR == FNR {b[$1] = $2; next}
        {n += $2 - ($1 in b ? b[$1] : 0); if (!($1 in b)) started++; seen[$1] = 1}
        END {for (t in b) if (!(t in seen)) ended++
             printf "%.2f %d %d\n", n / s, started, ended}' "$before" -
}

wl_setup
cp "$BARE_BIN" "$E2E_WORK/program/bare_window"
wl_own "$E2E_WORK/program"

bare_log="$E2E_ARTEFACTS/bare.log"
: >"$bare_log"
wl_spawn "$bare_log" QT_QPA_PLATFORM=wayland QUORIX_TRACE_STARTUP=1 \
    "$E2E_WORK/program/bare_window"
bare_pid="$E2E_LAST_PID"
bare="$(idle_rate "$bare_pid" "$bare_log" "bare shown")"
e2e_end_pid "$bare_pid"

wl_members_data "$RECORDS"
WL_PROG_ENV="QUORIX_TRACE_STARTUP=1"
wl_start --platform wayland "$data"
program="$(idle_rate "$E2E_PROG_PID" "$E2E_PROG_LOG" "QuorixW shown" "see ABC00007")"
echo "bare $bare"
echo "program $program"
