#!/usr/bin/env bash
# A later start that names another data file: the running program comes forward, asks its
# save question for the edited data first (answered Yes), writes it, and switches to the
# named file; the later start ends with status 0 at once, the question still open.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/residency_tools.sh"
source "$(dirname "$0")/instance_tools.sh"
e2e_setup
e2e_program_dir
e2e_members_data 3
other="$data_dir/other.dat"
e2e_make_data "$other" 2

e2e_start_members
win="$E2E_WIN"
e2e_activate "$win"

# An edit, so that leaving the file asks first.
e2e_manual_entry "xyz98765"
xdotool type --delay 30 "newbie"
xdotool key Return
e2e_wait_a11y "list item" "XYZ98765"

# Minimised, another program in front.
e2e_key "$win" Escape
e2e_poll "$E2E_TIMEOUT" "Esc to minimise" res_is_iconic "$win"
res_other_program

(cd "$data_dir" && QT_QPA_PLATFORM=xcb exec timeout 10 "$E2E_PROG" other.dat) \
    >>"$E2E_ARTEFACTS/later-starts.log" 2>&1 || e2e_fail "the later start failed"
e2e_wait_a11y label "ﾃﾞｰﾀが編集されています。　書き換えますか？"
e2e_assert_eq 1 "$(inst_program_count)" "programs running"
e2e_screenshot save-question >/dev/null
xdotool key Return
e2e_poll "$E2E_TIMEOUT" "the switch to other.dat" e2e_title_is "$win" "QuorixWin - other.dat"
e2e_poll "$E2E_TIMEOUT" "the window shown" res_is_shown "$win"
e2e_poll "$E2E_TIMEOUT" "the window in front" res_is_active "$win"
e2e_poll "$E2E_TIMEOUT" "the list of other.dat" eval '! e2e_a11y_find "list item" XYZ98765'
e2e_assert_eq $((651 * 5)) "$(stat -c %s "$data")" "size of the data file left"
e2e_dump_data "$data" | grep -q 'XYZ98765' || e2e_fail "the registered ID was not written"

e2e_close "$win"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status"
