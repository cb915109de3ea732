#!/usr/bin/env bash
# Registers a typed ID through the tool-bar button, the input box and the entry dialog (real
# clicks and typing), edits its handle through the edit button, deletes another record from
# the context menu and closes answering Yes: the data file holds exactly the expected
# records, the two untouched ones byte for byte.
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_program_dir

e2e_members_data 3
cp "$data" "$E2E_WORK/before.dat"

e2e_start_members
win="$E2E_WIN"
e2e_activate "$win"

# Manual registration: small letters are taken as capitals.
e2e_manual_entry "xyz98765"
xdotool type --delay 30 "newbie"
xdotool key Down
xdotool type --delay 30 "first memo"
e2e_screenshot entry-dialog "$E2E_ENTRY" >/dev/null
xdotool key Return
e2e_wait_a11y "list item" "XYZ98765"
e2e_wait_a11y "table cell" "first memo"

# Edit the new record's handle.
e2e_activate "$win"
e2e_click "push button" "ﾃﾞｰﾀの編集"
dialog="$(e2e_wait_window '^情報入力')"
e2e_activate "$dialog"
xdotool key ctrl+a
xdotool type --delay 30 "renamed"
xdotool key Return
e2e_poll "$E2E_TIMEOUT" "the dialog to close" eval '[[ -z "$(e2e_find_window "^情報入力")" ]]'

# Delete ABC00001 from the context menu.
e2e_activate "$win"
e2e_click "list item" "ABC00001"
e2e_wait_a11y "table cell" "memo one 1"
read -r x y < <(xdotool getwindowgeometry --shell "$win" | awk -F= '/^X=/{x=$2}/^Y=/{y=$2}END{print x, y}')
# Popup menus are not in the accessibility tree: wait for the menu's window, then choose
# its fourth entry (ｸﾘｯﾌﾟﾎﾞｰﾄﾞへ取込, ﾏﾆｭｱﾙ登録, ﾃﾞｰﾀ編集, ﾃﾞｰﾀ削除) by the keyboard.
windows() { xdotool search --all --onlyvisible --pid "$E2E_PROG_PID" '' 2>/dev/null | wc -l; }
shown="$(windows)"
xdotool mousemove --sync $((x + 60)) $((y + 80)) click 3
e2e_poll "$E2E_TIMEOUT" "the context menu to open" eval '(($(windows) > shown))'
e2e_screenshot context-menu "$win" >/dev/null
xdotool key Down Down Down Down Return
e2e_wait_a11y label "ID[ ABC00001 ]のﾃﾞｰﾀを削除しますか？"
xdotool key Return
e2e_poll "$E2E_TIMEOUT" "ABC00001 to go" eval '! e2e_a11y_find "list item" ABC00001'
e2e_screenshot after-delete "$win" >/dev/null

e2e_close "$win"
e2e_wait_a11y label "ﾃﾞｰﾀが編集されています。　書き換えますか？"
xdotool key Return
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status after closing"

"$E2E_PYTHON" - "$E2E_WORK/before.dat" "$data" <<'PY' || e2e_fail "data file content"
import sys
size = 651
before = open(sys.argv[1], "rb").read()
after = open(sys.argv[2], "rb").read()
recs = [after[i:i + size] for i in range(0, len(after), size)]
old = [before[i:i + size] for i in range(0, len(before), size)]
assert len(after) == 4 * size, len(after)
assert recs[0][:6] == old[0][:6], "header"
assert recs[1] == old[1], "ABC00000 changed"
assert recs[2] == old[3], "ABC00002 changed"
new = recs[3]
def field(off, cap):
    return new[off + 1:off + 1 + min(new[off], cap)]
assert field(0, 8) == b"XYZ98765", field(0, 8)
assert field(9, 24) == b"renamed", field(9, 24)
assert field(34, 80) == b"first memo", field(34, 80)
for off in (115, 196, 277, 358, 439, 520):
    assert field(off, 80) == b"", off
assert field(601, 24) and field(601, 24) == field(626, 24), (field(601, 24), field(626, 24))
PY
