#!/usr/bin/env bash
# Walks the program's accessibility tree as a screen reader sees it: the main window with a
# pick's results (one known and one new ID) in its panel, the entry dialog, the title
# dialog, the options dialog, the help window, the input box and a question. Nothing a user
# works may be unnamed, every panel button must take the focus, and each result line must
# say whether its ID is new. Only the keyboard opens and closes them.
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_program_dir

e2e_members_data 3
e2e_start_members
win="$E2E_WIN"

faults() { "$E2E_PYTHON" "$E2E_HERE/e2e_tools.py" a11y-faults "$E2E_PROG_PID"; }
# check WHAT: the tree as it is now has no fault.
check() {
    local out
    if ! out="$(faults)"; then
        e2e_a11y_dump >"$E2E_ARTEFACTS/a11y-tree-$1.txt" 2>&1 || true
        e2e_fail "with $1 open: ${out//$'\n'/; }"
    fi
    e2e_log "$1: no fault"
}
gone() { [[ -z "$(e2e_find_window "$1")" ]]; }

e2e_clip_set $'ABC00002 and XYZ00002 Jiro'
e2e_wait_a11y "list item" "XYZ00002 Jiro"
e2e_wait_a11y "list item" "ABC00002 ﾊﾝﾄﾞﾙ15838"
check "the result panel"

# A record chosen in the ID list, for the entry dialog and the delete question.
e2e_activate "$win"
e2e_tab_to Tab "list [ＩＤリスト]"
xdotool key space
e2e_key "$win" ctrl+e
dialog="$(e2e_wait_window '^情報入力')"
check "the entry dialog"
e2e_key "$dialog" Escape
e2e_poll "$E2E_TIMEOUT" "the entry dialog to close" gone '^情報入力'

# The context menu from the keyboard: its seventh item is 項目名編集.
windows() { xdotool search --all --onlyvisible --pid "$E2E_PROG_PID" '' 2>/dev/null | wc -l; }
shown="$(windows)"
e2e_key "$win" shift+F10
e2e_poll "$E2E_TIMEOUT" "the context menu to open" eval '(($(windows) > shown))'
xdotool key Down Down Down Down Down Down Down Return
dialog="$(e2e_wait_window '^項目名編集')"
check "the title dialog"
e2e_key "$dialog" Escape
e2e_poll "$E2E_TIMEOUT" "the title dialog to close" gone '^項目名編集'

e2e_activate "$win"
e2e_tab_to Tab "push button [ｵﾌﾟｼｮﾝ設定]"
xdotool key space
dialog="$(e2e_wait_window '^Option設定')"
check "the options dialog"
e2e_key "$dialog" Escape
e2e_poll "$E2E_TIMEOUT" "the options dialog to close" gone '^Option設定'

e2e_key "$win" F1
help="$(e2e_wait_window 'ヘルプ')"
check "the help window"
e2e_key "$help" Escape
e2e_poll "$E2E_TIMEOUT" "the help window to close" gone 'ヘルプ'

e2e_key "$win" ctrl+n
box="$(e2e_wait_window '^ﾏﾆｭｱﾙ登録')"
check "the input box"
e2e_key "$box" Escape
e2e_poll "$E2E_TIMEOUT" "the input box to close" gone '^ﾏﾆｭｱﾙ登録'

# (grep -c reads the whole dump: a grep that stops early would end the dump by SIGPIPE.)
asking() { e2e_a11y_dump | grep -c 'のﾃﾞｰﾀを削除しますか？' >/dev/null; }
e2e_activate "$win"
e2e_tab_to Tab "list [ＩＤリスト]"
xdotool key Delete
e2e_poll "$E2E_TIMEOUT" "the delete question" asking
check "the delete question"
xdotool key Escape
e2e_poll "$E2E_TIMEOUT" "the question to close" eval '! asking'

e2e_close "$win"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status after closing"
