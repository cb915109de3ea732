#!/usr/bin/env bash
# GNOME (headless GNOME Shell): the program, started as the session starts it, runs its window
# through Xwayland. It has no global hot key there and says so once, as a GNOME notification
# (no box of its own). A native Wayland GTK window copies with Ctrl+C while it has the focus: a
# known ID is picked and brings the program's window forward, a new ID brings its question
# forward; `QuorixW --show` from a launcher without a token brings the window forward too, and
# a pick brings it back when minimised (who has the focus is asked of GNOME Shell).
source "$(dirname "$0")/gnome_harness.sh"
gnome_setup
wl_members_data 3
before="$(e2e_dump_data "$data")"
gnome_start "$data"
e2e_poll "$E2E_TIMEOUT" "the program's window on Xwayland" kwin_has_program_window
notice_titles() {
    gnome_eval "Main.messageTray.getSources().flatMap(s => s.notifications.map(n => n.title)).join('|')"
}
e2e_poll "$E2E_TIMEOUT" "the hot-key advice as a notification" \
    eval '[[ "$(notice_titles)" == *"QuorixW HotKey"* ]]'
program_titles() {
    gnome_eval "global.display.list_all_windows().filter(w => w.get_pid() == $E2E_PROG_PID).map(w => w.get_title()).join('|')"
}
[[ "$(program_titles)" != *"情報"* ]] || e2e_fail "the advice came as a box: $(program_titles)"
e2e_log "notifications: $(notice_titles)"

gnome_copy gtk1 "seen abc00001 today"
e2e_poll "$E2E_TIMEOUT" "the pass of the known ID" wl_passed "known 1 ABC00001"
e2e_poll "$E2E_TIMEOUT" "the pick to bring the window forward" gnome_focus_is "$E2E_PROG_PID"

gnome_copy gtk2 "新しい人 xyz01234 Taro です"
e2e_poll "$E2E_TIMEOUT" "the pass of the new ID" wl_passed "new 1 XYZ01234"
question_focused() {
    gnome_focus_is "$E2E_PROG_PID" &&
        gnome_eval_is "global.display.focus_window.get_title()" "確認"
}
e2e_poll "$E2E_TIMEOUT" "the new ID's question to come forward" question_focused
e2e_assert_eq "$before" "$(e2e_dump_data "$data")" "the data file while the question waits"
wl_passes | grep -c '^new ' | grep -qx 1 || e2e_fail "one copy, more than one question: $(wl_passes)"
# Answered いいえ (Escape): nothing registered.
gnome_keys 1
e2e_poll "$E2E_TIMEOUT" "the question to close" gnome_eval_is \
    "String(global.display.list_all_windows().some(w => w.get_title() == '確認'))" false

# Another window in front before --show: a new one (GNOME 48 does not always hand the focus
# back to a window that had it before the program's question, asked as a click would).
gnome_window gtk-front "in front"
wl_run env -u XDG_ACTIVATION_TOKEN timeout 10 "$E2E_PROG" --show >>"$E2E_ARTEFACTS/second.log" 2>&1 ||
    e2e_fail "the second start failed: $(cat "$E2E_ARTEFACTS/second.log")"
e2e_poll "$E2E_TIMEOUT" "--show to bring the window forward" gnome_focus_is "$E2E_PROG_PID"
e2e_assert_eq "$before" "$(e2e_dump_data "$data")" "the data file after the question was refused"
# Minimised (resident mode's window where GNOME has no tray): a pick brings it back too.
program_minimised() {
    gnome_eval "String(global.display.list_all_windows().some(w => w.get_pid() == $E2E_PROG_PID && w.minimized))"
}
gnome_eval "global.display.list_all_windows().filter(w => w.get_pid() == $E2E_PROG_PID).forEach(w => w.minimize())" >/dev/null
e2e_poll "$E2E_TIMEOUT" "the program's window to be minimised" eval '[[ "$(program_minimised)" == true ]]'
gnome_copy gtk3 "again abc00002 here"
e2e_poll "$E2E_TIMEOUT" "the pass of the known ID" wl_passed "known 1 ABC00002"
e2e_poll "$E2E_TIMEOUT" "the pick to bring the minimised window back" gnome_focus_is "$E2E_PROG_PID"
e2e_assert_eq false "$(program_minimised)" "the program's window minimised after the pick"

# Each raise asked with a time of the X server's: mutter takes a request stamped 0 for a
# buggy client's and says so.
if grep -a "Buggy client sent a _NET_ACTIVE_WINDOW" "$E2E_ARTEFACTS/gnome-shell.log"; then
    e2e_fail "a raise was asked with no time stamp"
fi
