#!/usr/bin/env bash
# sway, resident mode: the window is in the tray (no container in sway's tree); the binding
# `QuorixW --show`, run as sway runs a key binding (`swaymsg exec`, sway's default
# focus_on_window_activation), shows it and gives it the focus through sway's IPC.
WL_ACTIVATION=urgent
source "$(dirname "$0")/sway_harness.sh"
wl_setup
wl_members_data 3 "[Window]" "TaskTray=1"

wl_start "$data"
wl_take_advice
wl_has_program_window && e2e_fail "the resident start showed a window: $(wl_program_windows)"
wl_focused_is wl-other || e2e_fail "the focus moved: $(wl_focused)"

wl_run swaymsg exec "$E2E_PROG --show" >/dev/null
e2e_poll "$E2E_TIMEOUT" "the window to come forward from the tray" wl_program_focused
e2e_log "focused: $(wl_focused)"
e2e_screenshot shown >/dev/null
