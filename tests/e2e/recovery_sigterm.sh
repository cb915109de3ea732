#!/usr/bin/env bash
# A registration by a copy, never saved, then SIGTERM (what logind and systemd send at logout
# and shutdown): the program ends at once with status 0, asking nothing and leaving the data
# file alone; the next start offers the registration back, and closing with Yes saves it.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/recovery_tools.sh"
e2e_setup
e2e_program_dir
e2e_members_data 2
before="$(e2e_dump_data "$data")"

e2e_start_members
recovery_register_by_copy

sent="$(date +%s%N)"
kill -TERM "$E2E_PROG_PID"
e2e_wait_exit
recovery_end_figure "$sent" "SIGTERM"
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status after SIGTERM"
e2e_assert_eq "$before" "$(e2e_dump_data "$data")" "data file after SIGTERM"
grep -q 'SIGTERMにより終了します' "$E2E_PROG_LOG" || e2e_fail "the end is not told in the log"
[[ -f "$data_dir/members.ini" ]] || e2e_fail "the settings were not written"

recovery_offer_and_save
