#!/usr/bin/env bash
# KDE Plasma (headless KWin): one copy, one question. The program runs through KWin's
# Xwayland as an X11 program alone (QT_QPA_PLATFORM=xcb, no WAYLAND_DISPLAY), so it sees the
# clipboard as X sees it: KWin hands a Wayland client's copy over to X while an X window has
# the focus, and an X client's copy is X's own. Each copy of a new ID gives one pass and one
# question, whichever way it came, and KWin handing the same copy over again as the focus
# moves is no new copy.
source "$(dirname "$0")/kwin_harness.sh"
kwin_setup
wl_members_data 3
before="$(e2e_dump_data "$data")"
KWIN_PROG_ENV=(QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY=)
kwin_start "$data"
e2e_poll "$E2E_TIMEOUT" "the program's window on Xwayland" kwin_has_program_window
e2e_poll "$E2E_TIMEOUT" "the program's window to be active" kwin_active_is_program

# titled TEXT: the program's visible windows whose title starts with TEXT (xdotool's --name
# does not match such titles).
titled() {
    local w
    for w in $(kwin_x xdotool search --onlyvisible --pid "$E2E_PROG_PID" 2>/dev/null || true); do
        kwin_x xprop -id "$w" _NET_WM_NAME 2>/dev/null | grep -qF "= \"$1" && echo "$w"
    done
    return 0
}
questions() { titled '確認"'; }
main_window() { titled 'QuorixWin - '; }
question_count() { questions | grep -c . || true; }
# answer_question: the question is closed from its title bar (as いいえ): KWin's seat has no
# keyboard to press a key with.
answer_question() {
    kwin_x wmctrl -i -c "$(questions | head -n1)"
    e2e_poll "$E2E_TIMEOUT" "the question to close" eval '(($(question_count) == 0))'
}
# copied_once N ID: the Nth pass is the new ID's, and one question for it stays (for 2 s:
# a second one would come within that time).
pass_count() { wl_passes | grep -c . || true; }
no_more() { (($(pass_count) == $1 && $(question_count) == 0)); }
passes_at_least() { (($(pass_count) >= $1)); }
one_each() {
    (($(pass_count) == $1 && $(question_count) == 1)) && return 0
    e2e_log "passes: $(wl_passes | tr "\n" " "); questions: $(questions | tr "\n" " ")" 2>>"$E2E_ARTEFACTS/one_each.log"
    return 1
}
copied_once() {
    e2e_poll "$E2E_TIMEOUT" "the pass of $2" passes_at_least "$1"
    e2e_poll "$E2E_TIMEOUT" "the question for $2" eval '(($(question_count) >= 1))'
    e2e_hold 2 "one pass and one question for $2" one_each "$1"
    e2e_assert_eq "new 1 $2" "$(wl_passes | tail -n1)" "the pass of copy $1"
    answer_question
}

# The program's window in front (given the focus as a pager gives it), as when the user
# works in it: KWin hands the clipboard over to X then.
activate_program() {
    kwin_x wmctrl -i -a "$(main_window)" 2>/dev/null
    kwin_active_is_program
}
program_in_front() {
    e2e_poll "$E2E_TIMEOUT" "the program's window to be active" activate_program
}
n=0
for i in 1 2 3; do
    # A Wayland client's copy.
    program_in_front
    wl_copy "new xyz0001$i here"
    copied_once $((++n)) "XYZ0001$i"
    # The focus goes to a Wayland window and back: KWin hands the same copy over to X again
    # (X's clipboard empty for a moment, then the text): still the one copy.
    kwin_gtk_in_front "gtk$i"
    program_in_front
    e2e_hold 2 "no second pass or question for XYZ0001$i" no_more "$n"
    # An X client's copy.
    program_in_front
    # xclip serves the copy until another takes the clipboard over (KWin's bridge to the
    # Wayland clipboard asks for it too).
    printf '%s' "new xyz0002$i there" >"$E2E_WORK/copy$i.txt"
    wl_own "$E2E_WORK/copy$i.txt"
    wl_spawn "$E2E_ARTEFACTS/xclip.log" xclip -selection clipboard "$E2E_WORK/copy$i.txt"
    copied_once $((++n)) "XYZ0002$i"
done
e2e_assert_eq "$before" "$(e2e_dump_data "$data")" "the data file after every question was refused"
