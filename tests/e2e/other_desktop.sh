#!/usr/bin/env bash
# A window left on another desktop comes to the one the user works on and takes the focus,
# for a pick of a known ID and for a later start with --show: the window manager would
# otherwise only mark it as demanding attention there.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/residency_tools.sh"
source "$(dirname "$0")/instance_tools.sh"
e2e_setup
e2e_program_dir
e2e_members_data 3
e2e_start_members
win="$E2E_WIN"

current_desktop() { xdotool get_desktop 2>/dev/null; }
window_desktop() { xdotool get_desktop_for_window "$win" 2>/dev/null; }
on_desktop() { [[ "$(current_desktop)" == "$1" ]]; }
with_user() { [[ "$(window_desktop)" == "$(current_desktop)" ]] && res_is_active "$win"; }

(($(xdotool get_num_desktops) >= 2)) || e2e_fail "the window manager has one desktop only"
# leave_window DESKTOP: the user goes to DESKTOP, where another program has the focus.
leave_window() {
    xdotool set_desktop "$1"
    e2e_poll "$E2E_TIMEOUT" "desktop $1 to be the current one" on_desktop "$1"
    res_other_program
    [[ "$(window_desktop)" != "$1" ]] || e2e_fail "the window followed to desktop $1"
}

leave_window 1
e2e_clip_set "見かけた人: abc00002 さん"
e2e_poll "$E2E_TIMEOUT" "the pick to bring the window to desktop 1 with the focus" with_user
e2e_screenshot picked "$win" >/dev/null

leave_window 2
inst_second_ok --show
e2e_poll "$E2E_TIMEOUT" "--show to bring the window to desktop 2 with the focus" with_user

e2e_close "$win"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status"
