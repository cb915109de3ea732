#!/usr/bin/env bash
# Where the window cannot come forward after a pick (sway's default only marks it urgent),
# the pick is also told through the notification server: the ID and handle of a known ID,
# then "新規IDです。" with the ID of a new one, in place of the first notice. The question
# still waits in the window and nothing is registered. Invoking the notice brings the
# window forward (here once sway gives the focus to a window that asks for it).
# The program runs through Xwayland with an X window in front, where the X11 watch sees
# copies made by a Wayland client.
# A new window does not take the focus either (as where a desktop prevents focus stealing;
# sway gives it to new windows otherwise).
WL_ACTIVATION=urgent
WL_CONFIG='no_focus [title="^確認$"]'
source "$(dirname "$0")/sway_harness.sh"
wl_setup
wl_members_data 3
before="$(e2e_dump_data "$data")"

wl_start --platform xcb "$data"
e2e_poll "$E2E_TIMEOUT" "the program's main window" wl_has_main_window
# The default hot key cannot be had here: advised once, as a notice of its own.
wl_take_advice
wl_x_window other-x

wl_copy "seen abc00001 today"
e2e_poll "$E2E_TIMEOUT" "the pass of the known ID" wl_passed "known 1 ABC00001"
has_notice() { [[ -n "$(wl_notifications)" ]]; }
e2e_poll "$E2E_TIMEOUT" "a notice" has_notice
notices="$(wl_notifications)"
e2e_log "notices: $notices"
e2e_assert_eq 1 "$(wc -l <<<"$notices")" "notices after one pick"
e2e_assert_eq "ABC00001	ﾊﾝﾄﾞﾙ07919" "$(cut -f2,3 <<<"$notices")" "the known ID's notice"
wl_focused_title_is other-x || e2e_fail "the focus moved: $(wl_focused)"
e2e_screenshot known >/dev/null

wl_copy "新しい人 xyz01234 Taro です"
e2e_poll "$E2E_TIMEOUT" "the pass of the new ID" wl_passed "new 1 XYZ01234"
new_notice() { [[ "$(wl_notifications | cut -f2,3)" == "新規IDです。	XYZ01234" ]]; }
e2e_poll "$E2E_TIMEOUT" "the new ID's notice in place of the first" new_notice
e2e_screenshot new >/dev/null

# The user's sway gives the focus on request; the notice is invoked as a click would.
wl_run swaymsg focus_on_window_activation smart >/dev/null
wl_run makoctl invoke
e2e_poll "$E2E_TIMEOUT" "the program to have the focus" wl_program_focused
e2e_log "focused: $(wl_focused)"
e2e_screenshot invoked >/dev/null
[[ -z "$(wl_notifications)" ]] || e2e_fail "the notice stayed: $(wl_notifications)"

# The question waits; nothing was registered or stamped.
e2e_assert_eq "$before" "$(e2e_dump_data "$data")" "the data file"
