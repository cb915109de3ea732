#!/usr/bin/env bash
# The program a native Wayland client in a sway session that then ends: a pick stamps a
# record (unsaved), the recovery file follows; when sway goes away, the program keeps the
# work before Qt ends it and exits with status 0, the data file untouched, and the
# command-line tool says that the recovery file is there. (Taking it back at the next start
# is the X11 cases' part: this session has no way to answer the question with a key.)
source "$(dirname "$0")/sway_harness.sh"
wl_setup
wl_members_data 3
before="$(e2e_dump_data "$data")"
state="$E2E_WORK/home/.local/state/QuorixW"
recovery_written() { compgen -G "$state/members.dat.*.recovery" >/dev/null; }

WL_PROG_ENV="QUORIX_TRACE_RECOVERY=1" wl_start --platform wayland "$data"
e2e_poll "$E2E_TIMEOUT" "the program's main window" wl_has_main_window
wl_focus_other

wl_copy "seen abc00001 today"
picked="$(date +%s%N)"
e2e_poll "$E2E_TIMEOUT" "the pass of the known ID" wl_passed "known 1 ABC00001"
e2e_poll "$E2E_TIMEOUT" "the recovery file" recovery_written
# The program's own clock: from the stamped record shown to the recovery file written.
shown="$(grep -a '^QuorixW record shown ' "$E2E_PROG_LOG" | head -n1 | cut -d' ' -f4)"
written="$(grep -a '^QuorixW recovery written ' "$E2E_PROG_LOG" | head -n1 | cut -d' ' -f4)"
e2e_log "figure: recovery file written $((written - shown)) ms after the pick was stamped" \
    "($((($(date +%s%N) - picked) / 1000000)) ms after the copy, as the harness saw it)"

ended="$(date +%s%N)"
kill -TERM "$WL_SWAY_PID"
e2e_wait_exit
e2e_log "figure: the program ended $((($(date +%s%N) - ended) / 1000000)) ms after sway was told to end"
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status after sway ended"
grep -q 'The Wayland connection' "$E2E_PROG_LOG" || e2e_fail "Qt's message is not in the log"
recovery_written || e2e_fail "no recovery file after the end"
e2e_assert_eq "$before" "$(e2e_dump_data "$data")" "data file after the end"
cli="$(dirname "$QUORIXW_BIN")/quorixw-cli"
if [[ -x "$cli" ]]; then
    note="$(HOME="$E2E_WORK/home" XDG_STATE_HOME= "$cli" show ABC00001 --data "$data" 2>&1 >/dev/null)"
    [[ "$note" == *"復元ﾌｧｲﾙ["*"]があります"* ]] || e2e_fail "quorixw-cli said no recovery file: $note"
fi
