#!/usr/bin/env bash
# A registration by a copy, never saved, on an X server that then ends: the program keeps
# the work before Qt ends it and exits with status 0; started again on another display, it
# offers the registration back, and closing with Yes saves it.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/recovery_tools.sh"
e2e_setup
e2e_program_dir
e2e_members_data 2
main_display="$DISPLAY"

# A second X server for the program's first run, ended under it.
display_file="$E2E_WORK/display2"
: >"$display_file"
e2e_spawn "$E2E_ARTEFACTS/xvfb2.log" Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
    -noreset 3>"$display_file"
xvfb2="$E2E_LAST_PID"
e2e_poll "$E2E_TIMEOUT" "the second X server" grep -q '^[0-9]' "$display_file"
export DISPLAY=":$(head -n1 "$display_file")"

e2e_start_members
recovery_register_by_copy

ended="$(date +%s%N)"
kill -TERM "$xvfb2"
e2e_wait_exit
recovery_end_figure "$ended" "the X server ended"
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status after the X server ended"
grep -q 'The X11 connection broke' "$E2E_PROG_LOG" || e2e_fail "Qt's message is not in the log"

export DISPLAY="$main_display"
recovery_offer_and_save
