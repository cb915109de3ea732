#!/usr/bin/env bash
# Resident mode, window in the tray, an unsaved registration; the tray menu's 終了, Yes to
# rewriting, and the data file was changed elsewhere: refusing to overwrite keeps the
# program running (its boxes had no visible window to belong to, and closing them must not
# end it). A later 終了 that overwrites saves the registration and ends the program.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/residency_tools.sh"
e2e_setup
e2e_members_data 2

res_start_in_tray
win="$RES_WIN"
e2e_poll "$E2E_TIMEOUT" "the tray icon docked in the tray" res_tray_window
e2e_log "tray icon embedded through $(res_tray_icon)"

# A copied new ID brings the window up; it is registered, and the window goes back into
# the tray with the edit unsaved.
e2e_clip_set "新しい人 xyz01234 Taro です"
e2e_wait_a11y label "新規IDです。登録しますか？"
e2e_press "push button" "OK"
e2e_wait_a11y label "XYZ01234"
e2e_press "push button" "OK"
e2e_wait_a11y "list item" "XYZ01234"
e2e_key "$win" Escape
e2e_poll "$E2E_TIMEOUT" "Esc to minimise into the tray" res_not_shown "$win"

# Another program writes the data file while the close's first question is open (a change
# that comes earlier is merged at once on its arrival, and no question is left for the close).
changed="ﾃﾞｰﾀﾌｧｲﾙ[$data]は他で変更されています。"$'\r\n'"はい: 他の変更と合わせて保存します。"$'\r\n'"いいえ: 他の変更を捨てて上書きします。"

res_tray_menu_pick 3 # 終了 (under the pause item and 元のｻｲｽﾞに戻す)
e2e_wait_a11y label "ﾃﾞｰﾀが編集されています。　書き換えますか？"
touch -d '-1 minute' "$data"
e2e_press "push button" "はい(Y)"
e2e_wait_a11y label "$changed"
e2e_screenshot refuse >/dev/null
e2e_press "push button" "ｷｬﾝｾﾙ"
still_in_tray() { e2e_running && res_tray_window >/dev/null; }
e2e_hold 2 "the program running in the tray after the overwrite was refused" still_in_tray
e2e_dump_data "$data" | grep -q '^XYZ01234' && e2e_fail "the refused save wrote the file"

res_tray_menu_pick 3 # 終了 (under the pause item and 元のｻｲｽﾞに戻す)
e2e_wait_a11y label "ﾃﾞｰﾀが編集されています。　書き換えますか？"
touch -d '-2 minute' "$data"
e2e_press "push button" "はい(Y)"
e2e_wait_a11y label "$changed"
# いいえ overwrites.
e2e_press "push button" "いいえ(N)"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status after the overwrite"
rec="$(e2e_dump_data "$data" | grep '^XYZ01234' || true)"
[[ -n "$rec" ]] || e2e_fail "the registration is not in the data file"
e2e_assert_eq "XYZ01234	Taro" "$(cut -f1,2 <<<"$rec")" "ID and handle of the registration"
