#!/usr/bin/env bash
# A text copied with LF line breaks, as programs here copy it: the line ends at the LF, so
# the entry dialog proposes only what follows the ID on its line ("Taro"), and the record
# registered has that handle.
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_program_dir

e2e_members_data 2

e2e_start_members
win="$E2E_WIN"

e2e_clip_set $'新しい人 xyz12345 Taro\nまた明日ね'
e2e_wait_a11y label "新規IDです。登録しますか？"
e2e_press "push button" "OK"
e2e_wait_a11y label "XYZ12345"
e2e_screenshot entry >/dev/null
e2e_press "push button" "OK"
e2e_wait_a11y "list item" "XYZ12345"

e2e_close "$win"
e2e_wait_a11y label "ﾃﾞｰﾀが編集されています。　書き換えますか？"
e2e_press "push button" "はい(Y)"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status after closing"

rec="$(e2e_dump_data "$data" | grep '^XYZ12345' || true)"
[[ -n "$rec" ]] || e2e_fail "the new record is not in the data file"
e2e_assert_eq "XYZ12345	Taro" "$(cut -f1,2 <<<"$rec")" "ID and handle of the new record"
