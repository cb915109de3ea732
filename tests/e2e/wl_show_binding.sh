#!/usr/bin/env bash
# sway: the binding the program advises (`bindsym ctrl+a exec QuorixW --show`) brings the
# window forward and focused whether it is shown behind another window, on another
# workspace, minimised or in the tray, run exactly as a key binding runs it (`swaymsg exec`,
# sway's own default focus_on_window_activation, no activation token of the user's). The
# program focuses its window through sway's IPC. The advice itself comes once, as a
# notice that holds up nothing, with the program's default options.
WL_ACTIVATION=urgent
source "$(dirname "$0")/sway_harness.sh"
wl_setup
wl_members_data 3

wl_start "$data"
e2e_poll "$E2E_TIMEOUT" "the program's main window" wl_has_main_window
wl_take_advice
[[ "$(wl_advice)" == "" ]] || e2e_fail "the advice came twice"

# binding_show WHAT: runs `QuorixW --show` as sway runs a binding, and waits for the focus.
binding_show() {
    local started=$SECONDS
    wl_run swaymsg exec "$E2E_PROG --show" >/dev/null
    e2e_poll "$E2E_TIMEOUT" "the window to come forward ($1)" wl_program_focused
    e2e_log "$1: focused after $((SECONDS - started)) s: $(wl_focused)"
    e2e_screenshot "$(tr ' ' - <<<"$1")" >/dev/null
}

wl_focus_other
binding_show "behind another window"

wl_run swaymsg workspace 2 >/dev/null
wl_spawn "$E2E_ARTEFACTS/foot2.log" foot --app-id=wl-second --title=wl-second sh -c 'sleep 1000'
e2e_poll "$E2E_TIMEOUT" "the other window on workspace 2" wl_focused_is wl-second
binding_show "on another workspace"

# --toggle in front minimises: sway keeps no minimised windows, so the window goes into its
# scratchpad (out of sight); the binding brings it back and forward.
program_put_away() {
    wl_run swaymsg -t get_tree -r | "$E2E_PYTHON" -c '
import json, sys
pid = int(sys.argv[1])
def walk(n, ws):
    if n.get("type") == "workspace":
        ws = n.get("name")
    if n.get("pid") == pid and str(n.get("name", "")).startswith("QuorixWin"):
        sys.exit(0 if ws == "__i3_scratch" and not n.get("visible") else 1)
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c, ws)
walk(json.load(sys.stdin), None)
sys.exit(1)
' "$E2E_PROG_PID"
}
wl_run swaymsg exec "$E2E_PROG --toggle" >/dev/null
e2e_poll "$E2E_TIMEOUT" "--toggle to put the window out of sight" program_put_away
wl_focus_other
binding_show "minimised"

# The copies are watched all along: the advice held nothing up.
wl_focus_other
wl_copy "seen abc00001 today"
e2e_poll "$E2E_TIMEOUT" "the pass of the known ID" wl_passed "known 1 ABC00001"
e2e_poll "$E2E_TIMEOUT" "the pick to bring the window forward" wl_program_focused
