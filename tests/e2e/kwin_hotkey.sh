#!/usr/bin/env bash
# KDE Plasma (headless KWin with the desktop portal that Plasma runs): the program, whose
# window runs through Xwayland, has its hot key (Ctrl+A, the default options) bound through
# the portal's global shortcuts, KWin's shortcut service holds it, and no advice about the
# hot key is given. Ctrl+A pressed on KWin's own input (its fake-input protocol, as a
# keyboard would: a press made on Xwayland never reaches KWin's shortcuts) brings the window
# forward while a native Wayland window has the focus, and brings it back when minimised.
# Everything is read from outside: the shortcut from KWin's shortcut service on the session
# bus, the active window from Xwayland's root window.
source "$(dirname "$0")/kwin_harness.sh"

# Ctrl+A as the shortcut service gives it (Qt's key code: Ctrl modifier | the key A) and as
# Linux key codes for the press (left Ctrl, A).
readonly ctrl_a_qt=$((0x04000000 | 0x41)) ctrl_a_keys=(29 30)

# The program's shortcut ("show", described "show QuorixW") in a component of KWin's shortcut
# service, bound to Ctrl+A.
ctrl_a_bound() {
    local component
    for component in $(wl_run dbus-send --session --print-reply --dest=org.kde.kglobalaccel \
        /kglobalaccel org.kde.KGlobalAccel.allComponents 2>/dev/null |
        sed -n 's/^ *object path "\(.*\)"$/\1/p'); do
        wl_run dbus-send --session --print-reply --dest=org.kde.kglobalaccel "$component" \
            org.kde.kglobalaccel.Component.allShortcutInfos 2>/dev/null | tr -s ' \n' ' ' |
            grep -Eq "string \"show\" string \"show QuorixW\" [^}]*int32 $ctrl_a_qt " &&
            return 0
    done
    return 1
}
# The shortcut service's components and shortcuts, for the log.
shortcuts_log() {
    local component
    for component in $(wl_run dbus-send --session --print-reply --dest=org.kde.kglobalaccel \
        /kglobalaccel org.kde.KGlobalAccel.allComponents 2>/dev/null |
        sed -n 's/^ *object path "\(.*\)"$/\1/p'); do
        printf '%s: %s\n' "$component" "$(wl_run dbus-send --session --print-reply \
            --dest=org.kde.kglobalaccel "$component" \
            org.kde.kglobalaccel.Component.shortcutNames 2>/dev/null |
            sed -n 's/^ *string "\(.*\)"$/\1/p' | tr '\n' ' ')"
    done
}
program_minimised() {
    kwin_x xprop -id "$(kwin_program_window)" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN
}
program_shown_and_active() { ! program_minimised && kwin_active_is_program; }
# The presses the portal reported to its clients.
activations() { grep -c 'member=Activated' "$E2E_ARTEFACTS/shortcuts.log"; }
# forward_or_fail WHAT CHECK: waits for CHECK; on a timeout says where the window and the focus
# are and how many presses the portal reported.
forward_or_fail() {
    local deadline=$((SECONDS + E2E_TIMEOUT)) w
    until "$2" >/dev/null 2>&1; do
        if ((SECONDS >= deadline)); then
            w="$(kwin_program_window || true)"
            # Where the program stands, for the artefacts.
            if command -v gdb >/dev/null; then
                timeout 30 gdb -p "$E2E_PROG_PID" -batch -ex 'thread apply all bt' \
                    >"$E2E_ARTEFACTS/program-stacks.txt" 2>&1 || true
            fi
            e2e_fail "timed out waiting for: $1 (the window's state:" \
                "$(kwin_x xprop -id "$w" _NET_WM_STATE 2>&1 | cut -d= -f2- || true); the active X window:" \
                "$(kwin_active || true); presses reported by the portal: $(activations || true))"
        fi
        sleep 0.05
    done
}

KWIN_ENV=(KWIN_WAYLAND_NO_PERMISSION_CHECKS=1) # fake input for the key press
kwin_setup
kwin_portal
# Every notification asked of the session bus, to show that no advice went out; and the
# portal's shortcut traffic, for the artefacts.
wl_spawn "$E2E_ARTEFACTS/notifications.log" dbus-monitor --session \
    "type='method_call',interface='org.freedesktop.Notifications'"
wl_spawn "$E2E_ARTEFACTS/shortcuts.log" dbus-monitor --session \
    "interface='org.freedesktop.portal.GlobalShortcuts'"
# (A monitor gives up its name once it is one.)
e2e_poll "$E2E_TIMEOUT" "the bus monitors" grep -q NameLost "$E2E_ARTEFACTS/notifications.log" \
    "$E2E_ARTEFACTS/shortcuts.log"

wl_members_data 3
kwin_start "$data"
e2e_poll "$E2E_TIMEOUT" "the program's window on Xwayland" kwin_has_program_window
e2e_poll "$E2E_TIMEOUT" "the program's window to be active" kwin_active_is_program
deadline=$((SECONDS + E2E_TIMEOUT))
until ctrl_a_bound; do
    ((SECONDS < deadline)) || e2e_fail "Ctrl+A is not bound for the program; KWin's shortcut" \
        "service holds: $(shortcuts_log | tr '\n' ';')"
    sleep 0.1
done

kwin_other kother1
kwin_key "${ctrl_a_keys[@]}"
forward_or_fail "Ctrl+A to bring the window forward" kwin_active_is_program

kwin_x xdotool windowminimize "$(kwin_program_window)"
e2e_poll "$E2E_TIMEOUT" "the window to be minimised" program_minimised
kwin_key "${ctrl_a_keys[@]}"
forward_or_fail "Ctrl+A to bring the minimised window back and forward" \
    program_shown_and_active

# No advice: none remembered as given, none asked of a notification server, no box.
if told="$(grep -rlx 'no-global-hotkey' --include=QuorixW.told "$E2E_WORK" 2>/dev/null)"; then
    e2e_fail "the advice about the hot key was given (remembered in $told)"
fi
if grep -aq 'HotKey' "$E2E_ARTEFACTS/notifications.log"; then
    e2e_fail "the advice about the hot key went out as a notification"
fi
for window in $(kwin_x xdotool search --pid "$E2E_PROG_PID" 2>/dev/null); do
    [[ "$(kwin_x xdotool getwindowname "$window" 2>/dev/null)" != *HotKey* ]] ||
        e2e_fail "the advice about the hot key came as a box"
done
