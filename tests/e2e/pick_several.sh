#!/usr/bin/env bash
# Copying a text with one known and two new IDs lists all three in the result panel,
# titled 取込結果, with the count 3; the new ones are marked, nothing is stamped, and
# closing leaves the data file as it was.
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_program_dir

e2e_members_data 3
sum_before="$(sha256sum <"$data")"

e2e_start "$data"
win="$(e2e_wait_window '^QuorixWin')"
e2e_wait_a11y "list item" "ABC00001"

e2e_clip_set $'log:\r\n  xyz00002 Jiro\r\n  ABC00002 says hi to QRS00003/Saburo'
e2e_wait_a11y "list item" "QRS00003 /Saburo"
e2e_wait_a11y "list item" "XYZ00002 Jiro"
e2e_wait_a11y "list item" "ABC00002 ﾊﾝﾄﾞﾙ15838"
e2e_wait_a11y label "取込結果"
e2e_wait_a11y label "3"
e2e_screenshot listed "$win" >/dev/null

e2e_close "$win"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status after closing"
e2e_assert_eq "$sum_before" "$(sha256sum <"$data")" "data file after a pick of several"
