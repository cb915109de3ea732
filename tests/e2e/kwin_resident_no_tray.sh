#!/usr/bin/env bash
# KDE Plasma's compositor without a tray host (no StatusNotifierWatcher on the bus): a
# resident-mode start has no tray icon to wait in, so the program waits minimised on the
# task bar, as a start-minimised one does, through Xwayland (the session's default) as well
# as a native Wayland window; KWin's own restore then shows it.
source "$(dirname "$0")/kwin_harness.sh"
kwin_setup
wl_members_data 3 "[Window]" "TaskTray=1"
kwin_bus_has org.kde.StatusNotifierWatcher && e2e_fail "a tray watcher on the bus"

# program_window JS-EXPRESSION: the expression for the program's main window (w), "none"
# while KWin has none.
program_window() {
    kwin_eval "(function () { var all = workspace.windowList ? workspace.windowList() : workspace.clientList(); for (var i = 0; i < all.length; ++i) { var w = all[i]; if (w.pid === $E2E_PROG_PID && w.caption.indexOf('QuorixWin - ') === 0) return $1; } return 'none'; })()"
}
minimised() { [[ "$(program_window w.minimized)" == true ]]; }
shown() { [[ "$(program_window w.minimized)" == false ]]; }

for platform in default wayland; do
    e2e_log "platform $platform"
    KWIN_PROG_ENV=()
    [[ $platform == default ]] || KWIN_PROG_ENV=(QT_QPA_PLATFORM=$platform)
    kwin_start "$data"
    e2e_poll "$E2E_TIMEOUT" "the program's main window, loaded ($platform)" \
        kwin_has_main_window_of "$E2E_PROG_PID"
    e2e_poll "$E2E_TIMEOUT" "the window to wait minimised ($platform)" minimised
    e2e_hold 1 "the window stays minimised ($platform)" minimised
    e2e_screenshot "minimised-$platform" >/dev/null

    # Restored as the task bar does it.
    kwin_eval "(function () { var all = workspace.windowList ? workspace.windowList() : workspace.clientList(); all.forEach(function (w) { if (w.pid === $E2E_PROG_PID) w.minimized = false; }); return 1; })()" >/dev/null
    e2e_poll "$E2E_TIMEOUT" "the task bar's restore to show the window ($platform)" shown
    e2e_end_pid "$E2E_PROG_PID"
done
