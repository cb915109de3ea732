#!/usr/bin/env bash
# KDE Plasma (headless KWin): the program started as the session starts it runs its window
# through Xwayland (copies through data-control) and comes forward as on X11: a pick made
# while a native Wayland window has the focus, and `QuorixW --show` from a launcher without
# a token, make its window the active one (read from outside, on Xwayland's root window).
source "$(dirname "$0")/kwin_harness.sh"
kwin_setup
wl_members_data 3
kwin_start "$data"
e2e_poll "$E2E_TIMEOUT" "the program's window on Xwayland" kwin_has_program_window
e2e_poll "$E2E_TIMEOUT" "the program's window to be active" kwin_active_is_program

kwin_other kother1
wl_copy "seen abc00001 today"
e2e_poll "$E2E_TIMEOUT" "the pass of the known ID" wl_passed "known 1 ABC00001"
e2e_poll "$E2E_TIMEOUT" "the pick to bring the window forward" kwin_active_is_program
e2e_screenshot picked >/dev/null

kwin_other kother2
wl_run env -u XDG_ACTIVATION_TOKEN timeout 10 "$E2E_PROG" --show >>"$E2E_ARTEFACTS/second.log" 2>&1 ||
    e2e_fail "the second start failed: $(cat "$E2E_ARTEFACTS/second.log")"
e2e_poll "$E2E_TIMEOUT" "--show to bring the window forward" kwin_active_is_program
