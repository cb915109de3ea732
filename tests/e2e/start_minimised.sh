#!/usr/bin/env bash
# Start minimised with the hot key set to "なし": the window waits minimised on the task bar
# and the splash is gone; Ctrl+A does nothing; the task bar brings the window back.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/residency_tools.sh"
e2e_setup
e2e_members_data 3
res_write_ini "$data_dir/members.ini" "[Window]" "Small=1" "[HotKey]" "ModFlag=3" "DefKey=A"

e2e_start "$data"
e2e_poll "$E2E_TIMEOUT" "the main window to exist" res_has_main_window
win="$(res_main_window)"
e2e_poll "$E2E_TIMEOUT" "the window to be minimised" res_is_iconic "$win"
# Nothing of the program is on the screen: no splash, no window.
e2e_poll "$E2E_TIMEOUT" "the splash to go" res_nothing_visible
res_net_state "$win" | grep -q _NET_WM_STATE_SKIP_TASKBAR && e2e_fail "no task-bar entry"
res_no_tray_icon || e2e_fail "a tray icon without resident mode"
e2e_screenshot minimised >/dev/null

xdotool key --clearmodifiers ctrl+a
e2e_hold 2 "Ctrl+A leaves the window minimised with the hot key set to なし" res_is_iconic "$win"

# The task bar restores it (as a click on its entry does).
wmctrl -i -a "$win"
e2e_poll "$E2E_TIMEOUT" "the task bar to restore the window" res_is_shown "$win"
e2e_close "$win"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status"
