#!/usr/bin/env bash
# A full disk never costs the data: the data is saved under a new name on a small file
# system that is full (a tmpfs mounted here, so the program meets a real ENOSPC). The save
# reports "書込ｴﾗｰ: ﾃﾞｨｽｸがいっぱいです"; closing then asks again, fails again and leaves the
# window open; once space is freed, closing saves the data whole and ends. No temporary file
# is left on the full file system.
# Needs the right to mount (root); without it the case is skipped (exit 77).
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_program_dir

full="$E2E_WORK/full"
mkdir -p "$full"
mount -t tmpfs -o size=256k,mode=0777 tmpfs "$full" 2>/dev/null || {
    e2e_log "cannot mount a tmpfs here: case skipped"
    exit 77
}
# Unmount before the harness removes the work directory (lazily: the program may still
# hold the folder).
trap 'rc=$?; umount -l "$full" 2>/dev/null || true; (exit $rc); e2e_teardown' EXIT

e2e_members_data 3
before="$(e2e_dump_data "$data")"
dd if=/dev/zero of="$full/filler" bs=4k status=none 2>/dev/null || true
saved="$full/saved.dat"

e2e_start_members
win="$E2E_WIN"

# Save-as onto the full file system.
e2e_click "push button" "名前を付けて保存"
dialog="$(e2e_wait_window '^QuorixWﾃﾞｰﾀﾌｧｲﾙの保存$')"
e2e_key "$dialog" ctrl+a
xdotool type --delay 5 "$saved"
e2e_key "$dialog" Return

# answer_box TITLE TEXT SHOT: waits for the message box showing TEXT, takes its screenshot,
# answers it with its default button (OK, or Yes) and waits for it to go.
answer_box() {
    local title="$1" text="$2" box
    e2e_wait_a11y label "$text"
    box="$(e2e_wait_window "^$title\$")"
    e2e_screenshot "$3" "$box" >/dev/null
    e2e_key "$box" Return
    e2e_poll "$E2E_TIMEOUT" "the box [$text] to go" eval '! e2e_a11y_find label "$text"'
}
settings_error="$full/saved.ini に書き込めません"
disk_full="書込ｴﾗｰ: ﾃﾞｨｽｸがいっぱいです"
edited="ﾃﾞｰﾀが編集されています。　書き換えますか？"

# The settings beside the new name cannot be written either; both failures are told.
answer_box ｴﾗｰ "$settings_error" save-as-settings
answer_box ｴﾗｰ "$disk_full" save-as-data
e2e_assert_eq "filler" "$(ls -A "$full")" "full file system after the failed save"

# Closing asks first (the last write failed), fails again and keeps the window.
e2e_close "$win"
answer_box ｴﾗｰ "$settings_error" close-settings
answer_box 確認 "$edited" close-question
answer_box ｴﾗｰ "$disk_full" close-data
e2e_hold 1 "the program runs on, its data unsaved" e2e_running
main_window_shown() { [[ -n "$(e2e_find_window '^QuorixWin')" ]]; }
e2e_hold 1 "the main window stays" main_window_shown
e2e_wait_a11y "list item" "ABC00002"
e2e_assert_eq "filler" "$(ls -A "$full")" "full file system after the failed close"

# Space freed: the close saves and ends.
rm "$full/filler"
e2e_close "$win"
answer_box 確認 "$edited" freed-question
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status"
e2e_assert_eq "$before" "$(e2e_dump_data "$saved")" "records saved on the freed file system"
e2e_assert_eq $((651 * 4)) "$(stat -c %s "$saved")" "size of the saved file"
e2e_assert_eq "saved.dat
saved.ini" "$(ls -A "$full")" "file system after the save"
