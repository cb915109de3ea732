#!/usr/bin/env bash
# The options dialog: choosing resident mode and OK puts the tray icon there at once; the
# choice is written to the settings file on closing and the next start is resident, in the
# tray with no task-bar entry.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/residency_tools.sh"
e2e_setup
e2e_members_data 3

e2e_start "$data"
win="$(e2e_wait_window '^QuorixWin')"
res_no_tray_icon || e2e_fail "a tray icon in normal mode"
e2e_activate "$win"
e2e_click "push button" "ｵﾌﾟｼｮﾝ設定"
dlg="$(e2e_wait_window '^Option設定$')"
e2e_click "radio button" "最小化時ﾀｽｸﾄﾚｲへ（常駐ﾓｰﾄﾞ）"
e2e_screenshot options "$dlg" >/dev/null
e2e_click "push button" "OK"
e2e_poll "$E2E_TIMEOUT" "the dialog to close" res_no_options_dialog
e2e_poll "$E2E_TIMEOUT" "the tray icon at once" res_tray_icon
e2e_close "$win"
e2e_wait_exit

declare -A v
while IFS=$'\t' read -r section key value; do
    v["$section.$key"]="$value"
done < <(e2e_ini_listing "$data_dir/members.ini")
e2e_assert_eq 1 "${v[Window.TaskTray]}" "TaskTray"
e2e_assert_eq 0 "${v[Window.Small]}" "Small"
e2e_assert_eq 0 "${v[Window.Pos.Show]}" "Pos.Show"

e2e_start "$data"
e2e_poll "$E2E_TIMEOUT" "the main window to exist" res_has_main_window
win="$(res_main_window)"
e2e_poll "$E2E_TIMEOUT" "the tray icon after the restart" res_tray_icon
e2e_poll "$E2E_TIMEOUT" "no task-bar entry after the restart" res_no_taskbar_entry "$win"
e2e_screenshot restarted >/dev/null
