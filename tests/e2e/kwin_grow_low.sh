#!/usr/bin/env bash
# KDE Plasma (headless KWin) with the native Wayland window the user chose: the window,
# placed low on the screen, grows by the result panel that a pick of several IDs opens, and
# the grown window lies whole within the area KWin gives windows. The program cannot place
# a native window itself; KWin places it as asked through its scripting interface. (The
# virtual output of KWin 5.27 takes no scale; the layout coordinates are the same at any.)
source "$(dirname "$0")/kwin_harness.sh"
kwin_setup
wl_members_data 3
KWIN_PROG_ENV=(QT_QPA_PLATFORM=wayland)
kwin_start "$data"
e2e_poll "$E2E_TIMEOUT" "the program's main window, loaded" kwin_has_main_window_of "$E2E_PROG_PID"

# main_window JS-EXPRESSION: the expression for the program's main window (w) and the area
# KWin gives it (a).
main_window() {
    kwin_eval "(function () { var all = workspace.windowList ? workspace.windowList() : workspace.clientList(); for (var i = 0; i < all.length; ++i) { var w = all[i]; if (w.pid === $E2E_PROG_PID && w.caption.indexOf('QuorixWin - ') === 0) { var a = workspace.clientArea(typeof KWin !== 'undefined' && KWin.MaximizeArea !== undefined ? KWin.MaximizeArea : 2, w); return $1; } } return 'none'; })()"
}
# rects: "x y w h ax ay aw ah": the window's frame and the area, in layout coordinates.
rects() {
    main_window "[w.frameGeometry.x, w.frameGeometry.y, w.frameGeometry.width, w.frameGeometry.height, a.x, a.y, a.width, a.height].join(' ')"
}
read_rects() { read -r x y w h ax ay aw ah < <(rects) && [[ -n "$ah" ]]; }
e2e_poll "$E2E_TIMEOUT" "the window's place from KWin" read_rects
e2e_log "placed: $x $y $w $h in $ax $ay $aw $ah"
h0="$h"

# Low on the screen, as the user may have left it: 20 pixels above the area's bottom.
low=$((ay + ah - h - 20))
main_window "(function () { var g = w.frameGeometry; g.y = $low; w.frameGeometry = g; return 1; })()" >/dev/null
placed_low() { read_rects && ((y == low)); }
e2e_poll "$E2E_TIMEOUT" "the window placed low" placed_low

wl_copy "abc00001 abc00002 and abc00000"
e2e_poll "$E2E_TIMEOUT" "the pass of three IDs" wl_passed "several 3 ABC00000 ABC00001 ABC00002"
grown() { read_rects && ((h > h0 + 100)); }
within() { read_rects && ((y >= ay && y + h <= ay + ah && x >= ax && x + w <= ax + aw)); }
e2e_poll "$E2E_TIMEOUT" "the panel to grow the window" grown
e2e_log "grown: $x $y $w $h"
e2e_poll "$E2E_TIMEOUT" "the grown window to lie within the area" within
e2e_log "within: $x $y $w $h"
