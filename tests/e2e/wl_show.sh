#!/usr/bin/env bash
# `QuorixW --show` started from another client while foot has the focus brings the running
# program's window to the focus, with the activation token the launcher got for it; a token
# the compositor never gave gets nothing. The launcher is sway itself where it gives what it
# starts a token (sway 1.8 and later, in DESKTOP_STARTUP_ID, as a `bindsym ... exec` does):
# sway 1.10 focuses only for a token that a seat's input event stands behind, which a
# client's own request on a seat without input devices (wl_token) is not. Older sway gives
# its children no token: there a client asks for one as a launcher would (wl_token). WL_PLATFORM=xcb: the window through Xwayland,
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

# second_start TOKEN: QuorixW --show as a launcher starts it; it hands the request over and
# ends, with 0.
second_start() {
    local rc=0
    wl_run env XDG_ACTIVATION_TOKEN="$1" QT_QPA_PLATFORM="$platform" timeout 10 \
        "$E2E_PROG" --show >>"$E2E_ARTEFACTS/second.log" 2>&1 || rc=$?
    e2e_assert_eq 0 "$rc" "the second start's exit status"
}

if [[ "$platform" == wayland ]]; then
    second_start "not-a-token-of-this-compositor"
    e2e_hold 1 "a made-up token takes no focus" wl_focused_is wl-other
fi

# Whether sway's exec gives a token: a child of sway's writes what it got. (What sway runs is
# written to a script first: sway would take a ";" in the command for the end of it.)
home="$E2E_WORK/home"
printf '%s\n' "printenv DESKTOP_STARTUP_ID >$home/t.tmp" "mv $home/t.tmp $home/exec-token" \
    >"$home/exec-token.sh"
printf '%s\n' "SWAYSOCK= XDG_ACTIVATION_TOKEN= QT_QPA_PLATFORM=$platform $E2E_PROG --show \\" \
    "    >>$home/second.log 2>&1" "echo \$? >$home/exec-rc" >"$home/second.sh"
chmod 755 "$home/exec-token.sh" "$home/second.sh"
wl_run swaymsg exec "sh $home/exec-token.sh" >/dev/null
e2e_poll "$E2E_TIMEOUT" "sway's exec to run" test -e "$home/exec-token"
if [[ -s "$home/exec-token" ]]; then
    e2e_log "sway's exec gives a token: --show started by sway"
    wl_run swaymsg exec "sh $home/second.sh" >/dev/null
    e2e_poll "$E2E_TIMEOUT" "the second start to end" test -s "$home/exec-rc"
    cat "$home/second.log" >>"$E2E_ARTEFACTS/second.log" 2>/dev/null || true
    e2e_assert_eq 0 "$(cat "$home/exec-rc")" "the second start's exit status"
else
    token="$(wl_token)"
    e2e_log "token: $token"
    second_start "$token"
fi
e2e_poll "$E2E_TIMEOUT" "the program to have the focus" wl_program_focused
e2e_screenshot shown >/dev/null
wl_running() { kill -0 "$E2E_PROG_PID" 2>/dev/null; }
wl_running || e2e_fail "the first program ended"
