#!/usr/bin/env bash
# Copying a text with one new ID asks whether to register it; OK and then OK in the entry
# dialog register it with the handle proposed from the text. Closing asks before rewriting
# the data file, which then holds the new record.
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_program_dir

e2e_members_data 2

e2e_start_members
win="$E2E_WIN"

e2e_clip_set "新しい人 xyz01234 Taro です"
e2e_wait_a11y label "新規IDです。登録しますか？"
e2e_screenshot question >/dev/null
e2e_press "push button" "OK"
e2e_wait_a11y label "XYZ01234"
e2e_screenshot entry >/dev/null
e2e_press "push button" "OK"
e2e_wait_a11y "list item" "XYZ01234"
e2e_screenshot registered "$win" >/dev/null

e2e_close "$win"
e2e_wait_a11y label "ﾃﾞｰﾀが編集されています。　書き換えますか？"
e2e_press "push button" "はい(Y)"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status after closing"

rec="$(e2e_dump_data "$data" | grep '^XYZ01234' || true)"
[[ -n "$rec" ]] || e2e_fail "the new record is not in the data file"
e2e_assert_eq "XYZ01234	Taro" "$(cut -f1,2 <<<"$rec")" "ID and handle of the new record"
first="$(cut -f10 <<<"$rec")"
e2e_assert_eq "$first" "$(cut -f11 <<<"$rec")" "first registration and last pick stamps"
[[ "$first" =~ ^$(date +%Y/%m/%d)\ [0-9]{1,2}:[0-9]{2}:[0-9]{2}$ ]] ||
    e2e_fail "FirstRegist is not today's stamp: [$first]"
