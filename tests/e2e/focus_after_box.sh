#!/usr/bin/env bash
# Resident mode with a tray: when a box closes, the main window has the focus again, so that
# keys go on to it. The manual registration's input box and the options dialog cancelled by
# Esc; the question for a new ID picked while another program had the focus, cancelled.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/residency_tools.sh"
e2e_setup
e2e_members_data 3

res_start_in_tray
win="$RES_WIN"
res_other_program
xdotool key --clearmodifiers ctrl+a
e2e_poll "$E2E_TIMEOUT" "Ctrl+A to show the window" res_is_shown "$win"
e2e_poll "$E2E_TIMEOUT" "the window to be in front" res_is_active "$win"

e2e_key "$win" ctrl+n
box="$(e2e_wait_window '^ﾏﾆｭｱﾙ登録')"
e2e_poll "$E2E_TIMEOUT" "the input box to have the focus" res_is_active "$box"
xdotool key Escape
e2e_poll "$E2E_TIMEOUT" "the input box to close" eval '[[ -z "$(e2e_find_window "^ﾏﾆｭｱﾙ登録")" ]]'
e2e_poll "$E2E_TIMEOUT" "the main window to have the focus after the input box" \
    res_is_active "$win"

# The options dialog, from its tool-bar button, closed by Esc.
e2e_tab_to Tab "push button [ｵﾌﾟｼｮﾝ設定]"
xdotool key space
dialog="$(e2e_wait_window '^Option設定')"
e2e_poll "$E2E_TIMEOUT" "the options dialog to have the focus" res_is_active "$dialog"
xdotool key Escape
e2e_poll "$E2E_TIMEOUT" "the options dialog to close" res_no_options_dialog
e2e_poll "$E2E_TIMEOUT" "the main window to have the focus after the options dialog" \
    res_is_active "$win"

# The help window, closed by Esc.
xdotool key F1
help="$(e2e_wait_window 'ヘルプ')"
e2e_poll "$E2E_TIMEOUT" "the help window to have the focus" res_is_active "$help"
xdotool key Escape
e2e_poll "$E2E_TIMEOUT" "the help window to close" eval '[[ -z "$(e2e_find_window ヘルプ)" ]]'
e2e_poll "$E2E_TIMEOUT" "the main window to have the focus after the help" res_is_active "$win"

# The About box from the context menu (its last item but one), closed by Return.
windows() { xdotool search --all --onlyvisible --pid "$E2E_PROG_PID" '' 2>/dev/null | wc -l; }
shown="$(windows)"
xdotool key shift+F10
e2e_poll "$E2E_TIMEOUT" "the context menu to open" eval '(($(windows) > shown))'
xdotool key Up Up Return
about="$(e2e_wait_window '^Quorix for Windows95')"
e2e_poll "$E2E_TIMEOUT" "the About box to have the focus" res_is_active "$about"
xdotool key Return
e2e_poll "$E2E_TIMEOUT" "the About box to close" \
    eval '[[ -z "$(e2e_find_window "^Quorix for Windows95")" ]]'
e2e_poll "$E2E_TIMEOUT" "the main window to have the focus after the About box" \
    res_is_active "$win"

e2e_activate "$RES_OTHER"
e2e_poll "$E2E_TIMEOUT" "the other window to have the focus" res_is_active "$RES_OTHER"
e2e_clip_set "新しい人 xyz01234 Taro です"
e2e_wait_a11y label "新規IDです。登録しますか？"
e2e_press "push button" "ｷｬﾝｾﾙ"
e2e_poll "$E2E_TIMEOUT" "the question to close" eval '! e2e_a11y_find label "新規IDです。登録しますか？"'
e2e_poll "$E2E_TIMEOUT" "the main window to have the focus after the question" \
    res_is_active "$win"

e2e_close "$win"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status"
