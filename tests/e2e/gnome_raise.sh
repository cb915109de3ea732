#!/usr/bin/env bash
# GNOME (headless GNOME Shell): the program runs its window through Xwayland and comes
# forward when a copy is picked while a native Wayland window has the focus, and for
# `QuorixW --show` from a launcher without a token (read from outside, on Xwayland's root
# window). The copy is made by an X client (mutter gives Wayland clients no data-control).
source "$(dirname "$0")/gnome_harness.sh"
gnome_setup
wl_members_data 3
gnome_start "$data"
e2e_poll "$E2E_TIMEOUT" "the program's window on Xwayland" kwin_has_program_window
e2e_poll "$E2E_TIMEOUT" "the program's window to be active" kwin_active_is_program

kwin_other gother1
printf '%s' "seen abc00001 today" | wl_run xclip -selection clipboard -loops 5
e2e_poll "$E2E_TIMEOUT" "the pass of the known ID" wl_passed "known 1 ABC00001"
e2e_poll "$E2E_TIMEOUT" "the pick to bring the window forward" kwin_active_is_program

kwin_other gother2
wl_run env -u XDG_ACTIVATION_TOKEN timeout 10 "$E2E_PROG" --show >>"$E2E_ARTEFACTS/second.log" 2>&1 ||
    e2e_fail "the second start failed: $(cat "$E2E_ARTEFACTS/second.log")"
e2e_poll "$E2E_TIMEOUT" "--show to bring the window forward" kwin_active_is_program
