# Pieces shared by the recovery cases: a registration by a copy that is never saved, the
# recovery file it leaves, and the next start that offers it. Sourced after harness.sh.

# The recovery files of the members' data in the user's state folder.
recovery_files() {
    compgen -G "$XDG_STATE_HOME/QuorixW/members.dat.*.recovery" || true
}
recovery_written() { [[ -n "$(recovery_files)" ]]; }

# recovery_register_by_copy: copies a text with the new ID XYZ01234 and registers it with
# the question's OK and the entry dialog's OK; prints (as a figure, not a check) how long
# the recovery file took to follow the registration.
recovery_register_by_copy() {
    e2e_clip_set "新しい人 xyz01234 Taro です"
    e2e_wait_a11y label "新規IDです。登録しますか？"
    e2e_press "push button" "OK"
    e2e_wait_a11y label "XYZ01234"
    e2e_press "push button" "OK"
    local registered
    registered="$(date +%s%N)"
    e2e_wait_a11y "list item" "XYZ01234"
    e2e_poll "$E2E_TIMEOUT" "the recovery file" recovery_written
    e2e_log "figure: recovery file seen $((($(date +%s%N) - registered) / 1000000)) ms after the registration (harness polling included)"
    local mode
    mode="$(stat -c %a "$(recovery_files | head -n1)")"
    e2e_assert_eq 600 "$mode" "recovery file mode"
}

# recovery_end_figure START_NS: prints how long the program took to end.
recovery_end_figure() {
    e2e_log "figure: the program ended $((($(date +%s%N) - $1) / 1000000)) ms after $2"
}

# recovery_offer_and_save: the next start says that unsaved changes were left; Enter (the
# default, restore) brings the registration back as an unsaved edit, and closing with Yes
# saves it; the recovery file is gone then.
recovery_offer_and_save() {
    [[ -z "$(e2e_dump_data "$data" | grep '^XYZ01234' || true)" ]] ||
        e2e_fail "the registration reached the data file without a save"
    e2e_start "$data"
    local box
    box="$(e2e_wait_window '^確認')"
    e2e_screenshot offer "$box" >/dev/null
    e2e_activate "$box"
    xdotool key Return
    local win
    win="$(e2e_wait_window '^QuorixWin')"
    e2e_wait_a11y "list item" "XYZ01234"
    e2e_screenshot restored "$win" >/dev/null
    e2e_close "$win"
    e2e_wait_a11y label "ﾃﾞｰﾀが編集されています。　書き換えますか？"
    e2e_press "push button" "はい(Y)"
    e2e_wait_exit
    e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status after closing"
    local rec
    rec="$(e2e_dump_data "$data" | grep '^XYZ01234' || true)"
    e2e_assert_eq "XYZ01234	Taro" "$(cut -f1,2 <<<"$rec")" "the restored record, saved"
    [[ -z "$(recovery_files)" ]] || e2e_fail "the recovery file is still there after the save"
}
