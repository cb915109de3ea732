#!/usr/bin/env bash
# Started with a data file, the program shows its main window captioned
# "QuorixWin - " + the file's name. Its size is the designed 391 x 564 held within the
# tracking limits: at least 395 wide, and 330 high while the search panel is hidden (outer
# sizes, which include an 8 x 27 frame).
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
e2e_assert_eq "387x303" "${client_w}x${client_h}" "client size (outer 395 x 330)"
e2e_screenshot main-window "$win" >/dev/null
e2e_screenshot screen >/dev/null
