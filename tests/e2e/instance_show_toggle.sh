#!/usr/bin/env bash
# One program per user: later starts hand their request to the running program and end with
# status 0. A plain later start and `--show` bring it from the tray to the front (another
# program had the focus); `--toggle` minimises it when in front and brings it back; naming
# the data file in use switches nothing.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/residency_tools.sh"
source "$(dirname "$0")/instance_tools.sh"
e2e_setup
e2e_members_data 3

res_start_in_tray
win="$RES_WIN"
e2e_poll "$E2E_TIMEOUT" "the program in the tray" res_not_shown "$win"
res_other_program

# --show: from the tray to the front, still without a task-bar entry (resident mode).
inst_second_ok --show
e2e_poll "$E2E_TIMEOUT" "--show to show the window" res_is_shown "$win"
e2e_poll "$E2E_TIMEOUT" "the window to be in front" res_is_active "$win"
res_net_state "$win" | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
    e2e_fail "shown in resident mode with a task-bar entry: $(res_net_state "$win")"
e2e_assert_eq 1 "$(inst_program_count)" "programs running"

# --toggle while in front: back into the tray; once more: in front again.
inst_second_ok --toggle
e2e_poll "$E2E_TIMEOUT" "--toggle to minimise into the tray" res_not_shown "$win"
res_tray_icon >/dev/null || e2e_fail "the tray icon went away"
inst_second_ok --toggle
e2e_poll "$E2E_TIMEOUT" "--toggle to show the window again" res_is_shown "$win"
e2e_poll "$E2E_TIMEOUT" "the window to be in front again" res_is_active "$win"

# A plain later start naming the same data file (by another spelling), while another
# program has the focus: to the front, nothing switched.
e2e_activate "$RES_OTHER"
e2e_poll "$E2E_TIMEOUT" "the other window to have the focus" res_is_active "$RES_OTHER"
inst_second_ok "data/../data/members.dat"
e2e_poll "$E2E_TIMEOUT" "the later start to bring the window forward" res_is_active "$win"
e2e_assert_eq "QuorixWin - members.dat" "$(e2e_title "$win")" "caption"
e2e_assert_eq 1 "$(inst_program_count)" "programs running"

e2e_close "$win"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status"

# With none running, --show starts the program (shown normally this time).
res_write_ini "$data_dir/members.ini" "[Window]" "TaskTray=0"
e2e_start --show "$data"
e2e_poll "$E2E_TIMEOUT" "--show to start the program" res_has_main_window
win="$(res_main_window)"
e2e_poll "$E2E_TIMEOUT" "the window shown" res_is_shown "$win"
e2e_close "$win"
e2e_wait_exit
