#!/usr/bin/env bash
# Without the system's CP932 converter the program would lose every Japanese field at its
# first edit, so it does not start: it says why in an error box and on standard error, ends
# with a failure status once the box is dismissed, and writes nothing.
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_program_dir

export QUORIX_TEST_CP932_CONVERTER=NO-SUCH-CONVERTER
e2e_start
unset QUORIX_TEST_CP932_CONVERTER

box="$(e2e_wait_window '^ｴﾗｰ$')"
e2e_screenshot error-box >/dev/null
main="$(e2e_find_window "^QuorixWin")"
[[ -z "$main" ]] || e2e_fail "a main window appeared: $main [$(e2e_title "$main")]"
e2e_wait_a11y label "文字ｺｰﾄﾞの変換が使えません: CP932の文字ｺｰﾄﾞ変換がありません。
日本語のﾃﾞｰﾀを壊さないように終了します。"

e2e_key "$box" Return
e2e_wait_exit
e2e_assert_eq 1 "$E2E_EXIT_CODE" "exit status"
grep -q '^QuorixW: 文字ｺｰﾄﾞの変換が使えません: ' "$E2E_PROG_LOG" ||
    e2e_fail "no message on standard error: $(cat "$E2E_PROG_LOG")"

written="$(find "$E2E_WORK" -path "$XDG_RUNTIME_DIR" -prune -o \
    \( -iname '*.ini' -o -iname '*.dat' \) -print)"
[[ -z "$written" ]] || e2e_fail "files appeared: $written"
