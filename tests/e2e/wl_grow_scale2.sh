#!/usr/bin/env bash
# A native Wayland window on an output at scale 2 (640 x 512 in layout coordinates, a bar
# on top): the result panel that a pick of several IDs opens grows the window, and the
# grown window lies whole within the workspace's usable area, the bottom rows included.
# The program cannot place a native window itself; sway places it as asked through its IPC.
WL_CONFIG="output HEADLESS-1 scale 2"
source "$(dirname "$0")/sway_harness.sh"
wl_setup
wl_members_data 3

# wl_program_rects: "x y w h" of the program's main window with its title bar, then of its
# workspace (the output less the bar), in sway's layout coordinates.
wl_program_rects() {
    wl_run swaymsg -t get_tree -r | "$E2E_PYTHON" -c '
import json, sys
pid = int(sys.argv[1])
def walk(n, ws):
    if n.get("type") == "workspace":
        ws = n
    if n.get("pid") == pid and (n.get("name") or "").startswith("QuorixWin"):
        return n, ws
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        f = walk(c, ws)
        if f:
            return f
found = walk(json.load(sys.stdin), None)
if found:
    r, title = found[0]["rect"], found[0]["deco_rect"]["height"]
    print(r["x"], r["y"] - title, r["width"], r["height"] + title)
    r = found[1]["rect"]
    print(r["x"], r["y"], r["width"], r["height"])
' "$E2E_PROG_PID"
}
rect_text() { wl_program_rects | tr '\n' ' '; }

wl_start --platform wayland "$data"
e2e_poll "$E2E_TIMEOUT" "the program's main window" wl_has_main_window
read -r _ _ _ h0 < <(wl_program_rects)
e2e_log "before: $(rect_text)"
read -r _ _ _ out_h < <(wl_run swaymsg -t get_outputs -r |
    "$E2E_PYTHON" -c 'import json,sys; r=json.load(sys.stdin)[0]["rect"]; print(r["x"], r["y"], r["width"], r["height"])')
e2e_assert_eq 512 "$out_h" "the output's height in layout coordinates at scale 2"

wl_copy "abc00001 abc00002 and abc00000"
e2e_poll "$E2E_TIMEOUT" "the pass of three known IDs" wl_passed "several 3 ABC00000 ABC00001 ABC00002"

# Grown by the panel, then (at once or a moment later) within the area.
read_rects() { { read -r x y w h && read -r ax ay aw ah; } < <(wl_program_rects); }
grown() { read_rects && ((h > h0 + 100)); }
within() { read_rects && ((y >= ay && y + h <= ay + ah && x >= ax && x + w <= ax + aw)); }
e2e_poll "$E2E_TIMEOUT" "the panel to grow the window" grown
e2e_log "grown: $(rect_text)"
e2e_poll "$E2E_TIMEOUT" "the grown window to lie within the workspace" within
e2e_log "within: $(rect_text)"
e2e_screenshot grown >/dev/null
