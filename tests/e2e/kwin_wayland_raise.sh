#!/usr/bin/env bash
# KDE Plasma (headless KWin) with the Qt platform the user chose: QT_QPA_PLATFORM=wayland
# keeps the window a native Wayland one, which KWin brings forward only with a token from the
# user's own action. The program asks KWin through its scripting interface instead: a pick
# while a GTK window has the focus, the question of a new ID, and `QuorixW --show` from a
# launcher without a token each make the program's window the active one, minimised or not
# (who is active is asked of KWin's scripting from outside).
source "$(dirname "$0")/kwin_harness.sh"
kwin_setup
wl_members_data 3
before="$(e2e_dump_data "$data")"
KWIN_PROG_ENV=(QT_QPA_PLATFORM=wayland)
kwin_start "$data"
e2e_poll "$E2E_TIMEOUT" "the program's main window, loaded" kwin_has_main_window_of "$E2E_PROG_PID"
program_active() { [[ "$(kwin_active_pid)" == "$E2E_PROG_PID" ]]; }

kwin_gtk_in_front gtk1
wl_copy "seen abc00001 today"
e2e_poll "$E2E_TIMEOUT" "the pass of the known ID" wl_passed "known 1 ABC00001"
e2e_poll "$E2E_TIMEOUT" "the pick to bring the window forward" program_active

kwin_gtk_in_front gtk2
wl_copy "新しい人 xyz01234 Taro です"
e2e_poll "$E2E_TIMEOUT" "the pass of the new ID" wl_passed "new 1 XYZ01234"
question_active() { program_active && [[ "$(kwin_active_caption)" == "確認" ]]; }
e2e_poll "$E2E_TIMEOUT" "the new ID's question to come forward" question_active
# program_windows JS-FUNCTION-BODY: runs the body for each of the program's windows (w) and
# gives what it returns, joined by "|".
program_windows() {
    kwin_eval "(workspace.windowList ? workspace.windowList() : workspace.clientList()).filter(function (w) { return w.pid === $E2E_PROG_PID; }).map(function (w) { $1 }).join('|')"
}
# Refused from its title bar (KWin's seat has no keyboard): nothing registered.
close_question() {
    [[ "$(program_windows 'if (w.caption === "確認") w.closeWindow(); return w.caption;')" != *確認* ]]
}
e2e_poll "$E2E_TIMEOUT" "the question to close" close_question

# Minimised, behind a GTK window: `QuorixW --show` without a token brings it back.
kwin_gtk_in_front gtk3
minimise_program() {
    [[ "$(program_windows 'w.minimized = true; return w.minimized;')" == true* ]]
}
e2e_poll "$E2E_TIMEOUT" "the program's window to be minimised" minimise_program
wl_run env -u XDG_ACTIVATION_TOKEN timeout 10 "$E2E_PROG" --show >>"$E2E_ARTEFACTS/second.log" 2>&1 ||
    e2e_fail "the second start failed: $(cat "$E2E_ARTEFACTS/second.log")"
e2e_poll "$E2E_TIMEOUT" "--show to bring the minimised window forward" program_active
e2e_assert_eq "$before" "$(e2e_dump_data "$data")" "the data file after the question was refused"
