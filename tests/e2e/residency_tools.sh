# Helpers of the residency cases (sourced after harness.sh): window states as the window
# manager and the task bar see them, and the program's tray icon.

# res_main_window: the id of the program's main window, mapped or not.
res_main_window() {
    { xdotool search --all --pid "$E2E_PROG_PID" --name '^QuorixWin' 2>/dev/null || true; } | head -n1
}

res_no_options_dialog() { [[ -z "$(e2e_find_window '^Option設定$')" ]]; }
res_has_main_window() { [[ -n "$(res_main_window)" ]]; }
res_not_shown() { [[ "$(res_wm_state "$1")" != Normal ]]; }
# Nothing of the program is on the screen (no splash, no window). "--all": without it xdotool
# takes any window whose name matches the empty pattern, the task bar's included.
res_nothing_visible() {
    [[ -z "$(xdotool search --all --onlyvisible --pid "$E2E_PROG_PID" '' 2>/dev/null)" ]]
}

# res_wm_state WINDOW: "Normal", "Iconic", "Withdrawn" (ICCCM WM_STATE; none when unmanaged).
res_wm_state() {
    local s
    s="$(xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: *//p')"
    echo "${s:-Withdrawn}"
}

res_net_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null || true; }

# res_no_taskbar_entry WINDOW: the task bar lists the window no more: it is unmapped, or
# marked to skip the task bar.
res_no_taskbar_entry() {
    [[ "$(res_wm_state "$1")" == Withdrawn ]] || res_net_state "$1" | grep -q _NET_WM_STATE_SKIP_TASKBAR
}

res_is_iconic() { [[ "$(res_wm_state "$1")" == Iconic ]]; }
res_is_shown() { [[ "$(res_wm_state "$1")" == Normal ]]; }
res_is_active() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]]; }

# res_in_dock WINDOW: the window sits inside a dock (the panel holding the tray): one of its
# ancestors below the root is of the EWMH dock type.
res_in_dock() {
    local w="$1" info parent root
    while :; do
        info="$(xwininfo -children -id "$w" 2>/dev/null)" || return 1
        root="$(sed -n 's/^ *Root window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")"
        parent="$(sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")"
        [[ -n "$parent" && "$parent" != "$root" ]] || return 1
        xprop -id "$parent" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DOCK &&
            return 0
        w="$parent"
    done
}

# res_tray_icon: prints "XEmbed" when a window of the program is docked in the tray (it
# carries _XEMBED_INFO, is mapped, and sits inside the panel; Qt gives every top-level
# window _XEMBED_INFO, so that alone tells nothing), "StatusNotifierItem" when the
# program's item is registered on the session bus, else nothing (and fails).
res_tray_icon() {
    if res_tray_window >/dev/null; then
        echo XEmbed
        return 0
    fi
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.ListNames 2>/dev/null | grep -q 'StatusNotifierItem'; then
        echo StatusNotifierItem
        return 0
    fi
    return 1
}
res_no_tray_icon() { ! res_tray_icon >/dev/null; }

# res_tray_window: the id of the program's icon window docked in an XEmbed tray (fails when
# there is none).
res_tray_window() {
    local w
    for w in $(xdotool search --all --pid "$E2E_PROG_PID" '' 2>/dev/null || true); do
        if xprop -id "$w" _XEMBED_INFO 2>/dev/null | grep -q '=' &&
            xwininfo -id "$w" 2>/dev/null | grep -q 'IsViewable' && res_in_dock "$w"; then
            echo "$w"
            return 0
        fi
    done
    return 1
}

# res_popup_window: the program's popup (override-redirect) window on the screen: an open
# menu.
res_popup_window() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$E2E_PROG_PID" '' 2>/dev/null || true); do
        if xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes'; then
            echo "$w"
            return 0
        fi
    done
    return 1
}

# res_tray_menu_pick ITEM: opens the tray icon's menu with a real right click and chooses
# its ITEM-th item (1 at the top; separators not counted) with the keys, as a user without
# a mouse would: a click at a height reckoned from the rows missed its item when the
# machine was busy. (The accessibility bus does not show a menu opened while the main
# window is hidden.)
res_tray_menu_pick() {
    local item="$1" icon i before
    icon="$(res_tray_window)" || e2e_fail "no tray icon window to click"
    # The menu is the popup that the click brings (another, the splash's or a tip's, may be
    # up already: both say they are normal windows).
    before=" $(res_popup_windows | tr '\n' ' ') "
    xdotool mousemove --sync --window "$icon" 4 4 click 3
    res_new_popup() {
        local w
        for w in $(res_popup_windows); do [[ "$before" == *" $w "* ]] || return 0; done
        return 1
    }
    e2e_poll "$E2E_TIMEOUT" "the tray menu" res_new_popup
    # Down from a menu just opened takes its first item; Return runs the one taken.
    for ((i = 0; i < item; i++)); do
        xdotool key Down
    done
    xdotool key Return
}

# res_popup_windows: the program's visible popups (override-redirect windows), one a line.
res_popup_windows() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$E2E_PROG_PID" '' 2>/dev/null || true); do
        xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && echo "$w"
    done
    return 0
}

# res_write_ini FILE LINES...: a settings file (CRLF lines, ASCII).
res_write_ini() {
    local file="$1"
    shift
    printf '%s\r\n' "$@" >"$file"
}

# res_other_program: another program's window (its id in RES_OTHER) that has the focus.
res_other_program() {
    e2e_spawn "$E2E_ARTEFACTS/other.log" xmessage -title other-program "another program"
    # xmessage does not give its process id to its window: it is found by its title.
    res_other_window() { xdotool search --all --onlyvisible --name '^other-program$' 2>/dev/null | head -n1; }
    res_has_other() { [[ -n "$(res_other_window)" ]]; }
    e2e_poll "$E2E_TIMEOUT" "the other window" res_has_other
    RES_OTHER="$(res_other_window)"
    e2e_activate "$RES_OTHER"
    e2e_poll "$E2E_TIMEOUT" "the other window to have the focus" res_is_active "$RES_OTHER"
}

# res_start_in_tray: starts the program on "$data" in resident mode (TaskTray=1 in its
# settings) and waits for its main window (its id in RES_WIN) and its tray icon.
res_start_in_tray() {
    res_write_ini "$data_dir/members.ini" "[Window]" "TaskTray=1"
    e2e_start "$data"
    e2e_poll "$E2E_TIMEOUT" "the main window to exist" res_has_main_window
    RES_WIN="$(res_main_window)"
    e2e_poll "$E2E_TIMEOUT" "the tray icon" res_tray_icon
}
