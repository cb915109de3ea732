#!/usr/bin/env bash
# A data file whose path holds blanks, shell characters and Japanese is just a name: the
# caption shows it, nothing in it is run. With no settings file of its own beside it, the
# program's settings file (QuorixW.ini in the program directory) is read, and on closing
# the settings go beside the data file under its name up to the first dot, leaving the
# program's settings file as it was.
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_program_dir

data_dir="$E2E_WORK/my data \$(touch pwned) & x"
mkdir -p "$data_dir"
name="名簿 'q' \"d\"; \`touch pwned\` * ?.v2.dat"
e2e_make_data "$data_dir/$name" 2

# Field titles memo1 "Gender" and memo7 "年齢" (in CP932, between the corner brackets).
printf '[Title]\r\nmemo1=\xa2Gender\xa3\r\nmemo7=\xa2\x94\x4e\x97\xee\xa3\r\n' \
    >"$E2E_PROG_DIR/QuorixW.ini"
own_sum="$(sha256sum <"$E2E_PROG_DIR/QuorixW.ini")"

e2e_start "$data_dir/$name"
win="$(e2e_wait_window '^QuorixWin')"
e2e_poll "$E2E_TIMEOUT" "the caption to name the data file" \
    e2e_title_is "$win" "QuorixWin - $name"
e2e_wait_a11y "table cell" "Gender"
e2e_wait_a11y "table cell" "年齢"
e2e_close "$win"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status"

ini="$data_dir/名簿 'q' \"d\"; \`touch pwned\` * ?.ini"
[[ -f "$ini" ]] || e2e_fail "no settings file beside the data: $(ls -A "$data_dir")"
[[ -z "$(find "$E2E_WORK" -name pwned)" ]] || e2e_fail "a shell ran part of the name"
e2e_assert_eq "$own_sum" "$(sha256sum <"$E2E_PROG_DIR/QuorixW.ini")" \
    "the program's settings file"
LC_ALL=C grep -q $'^memo7=\xa2\x94\x4e\x97\xee\xa3' "$ini" || e2e_fail "memo7 not carried over"

# The settings remember the data file: started without a parameter, with those settings as
# the program's own, it opens the same file.
cp "$ini" "$E2E_PROG_DIR/QuorixW.ini"
e2e_start
win="$(e2e_wait_window '^QuorixWin')"
e2e_poll "$E2E_TIMEOUT" "the caption to name the remembered data file" \
    e2e_title_is "$win" "QuorixWin - $name"
e2e_close "$win"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status"
