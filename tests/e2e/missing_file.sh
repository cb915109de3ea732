#!/usr/bin/env bash
# Started with a data file that does not exist (its name full of blanks and shell
# characters, which must stay just a name), the program shows only the error box
# "指定された読込ﾌｧｲﾙ[" + name + "]が存在しません！", ends when it is dismissed, and writes
# nothing: no settings file, no data file. SIGTERM (a logout) while that box is open ends it
# as at any other time, with status 0.
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_program_dir

mkdir -p "$E2E_WORK/data"
missing="$E2E_WORK/data/no such \$(touch pwned) & 'q' \"d\"; *.dat"
e2e_start "$missing"

box="$(e2e_wait_window '^ｴﾗｰ$')"
e2e_screenshot error-box >/dev/null
no_main_window() { [[ -z "$(e2e_find_window "^QuorixWin")" ]]; }
e2e_hold 1 "no main window beside the error box" no_main_window

e2e_wait_a11y alert "ｴﾗｰ"
e2e_wait_a11y label "指定された読込ﾌｧｲﾙ[$missing]が存在しません！"
e2e_wait_a11y "push button" "OK"

e2e_key "$box" Return
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status"

written="$(find "$E2E_WORK" -path "$XDG_RUNTIME_DIR" -prune -o \
    \( -iname '*.ini' -o -iname '*.dat' -o -name pwned \) -print)"
[[ -z "$written" ]] || e2e_fail "files appeared: $written"
e2e_assert_eq "QuorixW" "$(ls -A "$E2E_PROG_DIR")" "program directory contents"

e2e_start "$missing"
e2e_wait_window '^ｴﾗｰ$' >/dev/null
kill -TERM "$E2E_PROG_PID"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status after SIGTERM with the box open"
