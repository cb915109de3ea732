#!/usr/bin/env bash
# In a Wayland session the tray icon is a StatusNotifierItem: in resident mode the program,
# a native Wayland client, registers its item with the bar's watcher and shows no window;
# the item's Activate brings the window back.
source "$(dirname "$0")/sway_harness.sh"
wl_setup
wl_members_data 3 "[Window]" "TaskTray=1"

watcher=(org.kde.StatusNotifierWatcher /StatusNotifierWatcher org.kde.StatusNotifierWatcher)
host_registered() {
    wl_bus_get "${watcher[@]}" IsStatusNotifierHostRegistered | grep -q 'boolean true'
}
# swaybar registers its host a moment after its watcher is on the bus.
e2e_poll "$E2E_TIMEOUT" "the bar's tray host to register with the watcher" host_registered

wl_start "$data"
# The program's item: the one whose bus name belongs to the program's process.
program_item() {
    local item pid
    for item in $(wl_bus_get "${watcher[@]}" RegisteredStatusNotifierItems |
        grep -o '"[^"]*"' | tr -d '"'); do
        pid="$(wl_run dbus-send --session --print-reply --dest=org.freedesktop.DBus \
            /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID \
            "string:${item%%/*}" 2>/dev/null | awk '/uint32/ {print $2}')"
        [[ "$pid" == "$E2E_PROG_PID" ]] && echo "$item" && return 0
    done
    return 1
}
e2e_poll "$E2E_TIMEOUT" "the program's item in RegisteredStatusNotifierItems" program_item
item="$(program_item)"
e2e_log "registered item: $item"
service="${item%%/*}"
path="/StatusNotifierItem"
[[ "$item" == */* ]] && path="/${item#*/}"
# The tip names the data file, as on X11.
wl_bus_get "$service" "$path" org.kde.StatusNotifierItem ToolTip | grep -q 'QuorixW - members.dat' ||
    e2e_fail "the item's tip: $(wl_bus_get "$service" "$path" org.kde.StatusNotifierItem ToolTip)"
no_window() { ! wl_has_program_window; }
e2e_hold 1 "no window shown by the resident start" no_window
e2e_screenshot in-tray >/dev/null

# A left click on the icon, as the bar sends it.
wl_run dbus-send --session --print-reply --dest="$service" "$path" org.kde.StatusNotifierItem.Activate \
    int32:10 int32:10
e2e_poll "$E2E_TIMEOUT" "the window to come back" wl_has_main_window
e2e_screenshot restored >/dev/null
