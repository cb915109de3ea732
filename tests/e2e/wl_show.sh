#!/usr/bin/env bash
# `QuorixW --show` started from another client while foot has the focus brings the running
# program's window to the focus, with the activation token the launcher got for it; a token
# the compositor never gave gets nothing. WL_PLATFORM=xcb: the window through Xwayland,
# where sway honours the window manager's activation request and no token is needed.
source "$(dirname "$0")/sway_harness.sh"
platform="${WL_PLATFORM:-wayland}"
# The token's own way, as on a wlroots desktop without sway's IPC: in sway the program
# focuses its window through the IPC whatever the token (wl_show_binding.sh).
WL_PROG_ENV="SWAYSOCK="
wl_setup
wl_members_data 3

wl_start --platform "$platform" "$data"
e2e_poll "$E2E_TIMEOUT" "the program's main window" wl_has_main_window
wl_focus_other

# second_start TOKEN: QuorixW --show as a launcher starts it; must end at once, with 0.
second_start() {
    local rc=0 started=$SECONDS
    wl_run env XDG_ACTIVATION_TOKEN="$1" QT_QPA_PLATFORM="$platform" timeout 10 \
        "$E2E_PROG" --show >>"$E2E_ARTEFACTS/second.log" 2>&1 || rc=$?
    e2e_assert_eq 0 "$rc" "the second start's exit status"
    ((SECONDS - started <= 2)) || e2e_fail "the second start took $((SECONDS - started)) s"
}

if [[ "$platform" == wayland ]]; then
    second_start "not-a-token-of-this-compositor"
    sleep 1
    wl_focused_is wl-other || e2e_fail "a made-up token took the focus: $(wl_focused)"
fi

token="$(wl_token)"
e2e_log "token: $token"
second_start "$token"
e2e_poll "$E2E_TIMEOUT" "the program to have the focus" wl_program_focused
e2e_screenshot shown >/dev/null
wl_running() { kill -0 "$E2E_PROG_PID" 2>/dev/null; }
wl_running || e2e_fail "the first program ended"
