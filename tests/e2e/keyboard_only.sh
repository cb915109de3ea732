#!/usr/bin/env bash
# A user without a pointer: every step by keys alone (xdotool key and type, no mouse; the
# accessibility bus only tells where the focus is). Registers an ID by hand and one from a
# pick, registers two new IDs of a pick at once, edits, deletes, searches by handle and by
# memo, copies the shown ID through the copy menu, opens and closes help and the options,
# goes into the tray and comes back by the hot key, and quits saving: the data file holds
# what was typed. Resident mode: the program starts in the tray, and a box that closes must
# give the focus back to the main window for the next keys to reach it.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/residency_tools.sh"
e2e_setup
e2e_program_dir

e2e_members_data 3
res_start_in_tray
win="$RES_WIN"
xdotool key --clearmodifiers ctrl+a
e2e_poll "$E2E_TIMEOUT" "the hot key to show the window" res_is_shown "$win"
e2e_wait_a11y "list item" "ABC00001"
gone() { [[ -z "$(e2e_find_window "$1")" ]]; }
keys() { e2e_key "$win" "$@"; }
# menu KEY...: the context menu by Shift+F10; once it shows, KEYs choose in it.
windows() { xdotool search --all --onlyvisible --pid "$E2E_PROG_PID" '' 2>/dev/null | wc -l; }
menu() {
    local shown
    shown="$(windows)"
    keys shift+F10
    e2e_poll "$E2E_TIMEOUT" "the context menu to open" eval '(($(windows) > shown))'
    xdotool key "$@"
}

# By hand: Ctrl+N, the ID, then the handle and the first memo in the entry dialog.
keys ctrl+n
e2e_wait_window '^ﾏﾆｭｱﾙ登録' >/dev/null
xdotool type --delay 30 "xyz98765"
xdotool key Return
e2e_wait_window '^情報入力' >/dev/null
xdotool type --delay 30 "typed"
xdotool key Down
xdotool type --delay 30 "kbmemo"
xdotool key Return
e2e_wait_a11y "list item" "XYZ98765"
e2e_poll "$E2E_TIMEOUT" "the entry dialog to close" gone '^情報入力'

# From a pick of one new ID: the question, then the entry dialog, both by Return.
e2e_clip_set "DEF00001 Hanako"
e2e_wait_a11y label "新規IDです。登録しますか？"
xdotool key Return
e2e_wait_window '^情報入力' >/dev/null
xdotool key Return
e2e_wait_a11y "list item" "DEF00001"

# Two new IDs and a known one: all three result lines selected, Return registers the new
# ones after its question.
e2e_clip_set "QRS00001 Ichi QRS00002 Ni ABC00001"
e2e_wait_a11y "list item" "QRS00002 Ni"
keys ctrl+f
e2e_tab_to shift+Tab "list [取込結果]"
xdotool key Home shift+End Return
e2e_wait_a11y label "選択されている新IDのみを一括登録します。登録しますか？"
xdotool key Return
e2e_wait_a11y "list item" "QRS00001"
e2e_wait_a11y "list item" "QRS00002"

# Search by memo: Ctrl+F, the text, Return.
keys ctrl+f
xdotool type --delay 30 "note 2"
xdotool key Return
e2e_wait_a11y "list item" "ABC00002 ﾊﾝﾄﾞﾙ15838"

# Search by handle: the handle button, then the handle in other letter case.
e2e_tab_to shift+Tab "push button [ハンドル]"
xdotool key space
e2e_wait_window '^ﾊﾝﾄﾞﾙ検索' >/dev/null
xdotool key End shift+Home
xdotool type --delay 30 "TYPED"
xdotool key Return
e2e_wait_a11y "table cell" "kbmemo"

# Edit the shown record: Ctrl+E, the handle gets a tail.
keys ctrl+e
e2e_wait_window '^情報入力' >/dev/null
xdotool key End
xdotool type --delay 30 "2"
xdotool key Return
e2e_poll "$E2E_TIMEOUT" "the entry dialog to close" gone '^情報入力'

# Copy the shown ID: the menu's first item opens the copy menu, whose second item is "ID".
menu Down Right Down Return
e2e_poll "$E2E_TIMEOUT" "the ID on the clipboard" e2e_clip_is "XYZ98765"

# Delete ABC00002: the ID list, its third entry, Delete, OK.
e2e_activate "$win"
e2e_tab_to Tab "list [ＩＤリスト]"
xdotool key Home Down Down Delete
e2e_wait_a11y label "ID[ ABC00002 ]のﾃﾞｰﾀを削除しますか？"
xdotool key Return
e2e_poll "$E2E_TIMEOUT" "ABC00002 to go" eval '! e2e_a11y_find "list item" ABC00002'

# Help and options open and close.
keys F1
help="$(e2e_wait_window 'ヘルプ')"
e2e_key "$help" Escape
e2e_poll "$E2E_TIMEOUT" "the help to close" gone 'ヘルプ'
e2e_activate "$win"
e2e_tab_to Tab "push button [ｵﾌﾟｼｮﾝ設定]"
xdotool key Return
e2e_wait_window '^Option設定' >/dev/null
xdotool key Escape
e2e_poll "$E2E_TIMEOUT" "the options to close" gone '^Option設定'

# Into the tray with Esc, back with the hot key.
keys Escape
e2e_poll "$E2E_TIMEOUT" "the window to go into the tray" res_not_shown "$win"
xdotool key --clearmodifiers ctrl+a
e2e_poll "$E2E_TIMEOUT" "the window to come back" res_is_shown "$win"

# Quit with Ctrl+Q, saving.
keys ctrl+q
e2e_wait_a11y label "ﾃﾞｰﾀが編集されています。　書き換えますか？"
xdotool key Return
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status after quitting"

e2e_assert_eq "ABC00000 ABC00001 DEF00001 QRS00001 QRS00002 XYZ98765" \
    "$(e2e_dump_data "$data" | cut -f1 | grep -v "^v" | sort | xargs)" "IDs in the data file"
e2e_assert_eq "XYZ98765	typed2	kbmemo" \
    "$(e2e_dump_data "$data" | grep '^XYZ98765' | cut -f1-3)" "the typed record"
