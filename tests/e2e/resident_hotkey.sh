#!/usr/bin/env bash
# Resident mode: the program starts in the tray with no task-bar entry; Ctrl+A, pressed
# while another window has the focus, restores it and brings it to the front, still without
# a task-bar entry; Esc minimises it back into the tray.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/residency_tools.sh"
e2e_setup
e2e_members_data 3

res_start_in_tray
win="$RES_WIN"
e2e_log "tray icon embedded through $(res_tray_icon)"
e2e_poll "$E2E_TIMEOUT" "no task-bar entry at start" res_no_taskbar_entry "$win"
e2e_hold 1 "the window stays hidden at a resident start" res_not_shown "$win"
e2e_screenshot in-tray >/dev/null

# Another program has the focus when the hot key is pressed.
res_other_program
other="$RES_OTHER"

xdotool key --clearmodifiers ctrl+a
e2e_poll "$E2E_TIMEOUT" "Ctrl+A to show the window" res_is_shown "$win"
e2e_poll "$E2E_TIMEOUT" "the window to be in front" res_is_active "$win"
res_net_state "$win" | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
    e2e_fail "restored in resident mode with a task-bar entry: $(res_net_state "$win")"
e2e_screenshot restored >/dev/null

e2e_key "$win" Escape
e2e_poll "$E2E_TIMEOUT" "Esc to minimise into the tray" res_no_taskbar_entry "$win"
e2e_poll "$E2E_TIMEOUT" "the window to go" res_not_shown "$win"
res_tray_icon >/dev/null || e2e_fail "the tray icon went away"

# And back once more, then close through the tray menu's neighbour: the window's close box.
xdotool key --clearmodifiers ctrl+a
e2e_poll "$E2E_TIMEOUT" "Ctrl+A again" res_is_shown "$win"
e2e_close "$win"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status"
