#!/usr/bin/env bash
# SIGTERM while the close question about the edited data is open: the question stays the
# user's, so nothing is written to the data file; the program ends at once with status 0 and
# the next start offers the registration back.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/recovery_tools.sh"
e2e_setup
e2e_program_dir
e2e_members_data 2
before="$(e2e_dump_data "$data")"

e2e_start_members
recovery_register_by_copy
e2e_close "$E2E_WIN"
e2e_wait_a11y label "ﾃﾞｰﾀが編集されています。　書き換えますか？"

sent="$(date +%s%N)"
kill -TERM "$E2E_PROG_PID"
e2e_wait_exit
recovery_end_figure "$sent" "SIGTERM with the question open"
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status after SIGTERM"
e2e_assert_eq "$before" "$(e2e_dump_data "$data")" "data file after SIGTERM"
recovery_written || e2e_fail "no recovery file after SIGTERM"

recovery_offer_and_save
