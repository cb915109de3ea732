#!/usr/bin/env bash
# A record chosen with the mouse is shown; closing remembers its position, and the next
# start shows it again. Showing a record by a click is no pick: the data file keeps its
# bytes and modification time.
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_program_dir

e2e_members_data 3
data_sum="$(sha256sum <"$data")"
data_mtime="$(e2e_mtime "$data")"

e2e_start_members
win="$E2E_WIN"
e2e_activate "$win"
e2e_click "list item" "ABC00001"
e2e_wait_a11y "table cell" "memo one 1"
e2e_wait_a11y "table cell" "Tokyo 1"
e2e_screenshot record-shown "$win" >/dev/null
e2e_close "$win"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status"

grep -qx 'IDList=1' <(tr -d '\r' <"$data_dir/members.ini") ||
    e2e_fail "IDList is not 1: $(grep IDList "$data_dir/members.ini")"
e2e_assert_eq "$data_sum" "$(sha256sum <"$data")" "data file bytes"
e2e_assert_eq "$data_mtime" "$(e2e_mtime "$data")" "data file modification time"

e2e_start "$data"
win="$(e2e_wait_window '^QuorixWin')"
e2e_wait_a11y "table cell" "memo one 1"
e2e_close "$win"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status"
e2e_assert_eq "$data_sum" "$(sha256sum <"$data")" "data file bytes after the second run"
