#!/usr/bin/env bash
# Started with a data file, the program shows its main window captioned
# "QuorixWin - " + the file's name, at its design size.
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_program_dir

data_dir="$E2E_WORK/data"
mkdir -p "$data_dir"
e2e_make_data "$data_dir/members.dat" 3

e2e_start "$data_dir/members.dat"
win="$(e2e_wait_window '^QuorixWin')"
e2e_poll "$E2E_TIMEOUT" "the caption to name the data file" \
    e2e_title_is "$win" "QuorixWin - members.dat"

read -r _ _ outer_w outer_h _ client_w client_h <<<"$(e2e_geometry "$win")"
e2e_log "frame ${outer_w}x${outer_h}, client ${client_w}x${client_h}"
e2e_assert_eq "383x537" "${client_w}x${client_h}" "client size at the design size 391 x 564"
e2e_screenshot main-window "$win" >/dev/null
e2e_screenshot screen >/dev/null
