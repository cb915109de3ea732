# End-to-end harness for QuorixW in a headless KDE Plasma compositor (kwin_wayland
# --virtual with Xwayland), sourced by the KWin cases:
#
#   source "$(dirname "$0")/kwin_harness.sh"
#   kwin_setup                  # user, session bus, KWin with Xwayland
#   kwin_start ARGS...          # the program as a Plasma session starts it
#   kwin_active_is_program      # the program's X window is the active one
#
# Runs as sway_harness.sh does (an unprivileged user when started as root; a private
# session bus and runtime folder per case) and shares its helpers (wl_run, wl_spawn,
# wl_copy, wl_passed, wl_members_data). KWin's program file carries a file capability that a
# container may refuse to execute: a copy without it is run. Who has the focus is read from
# outside: KWin keeps _NET_ACTIVE_WINDOW on Xwayland's root window (0 while a native
# Wayland window is active).

source "$(dirname "${BASH_SOURCE[0]}")/sway_harness.sh"

KWIN_ENV=() # more environment for KWin only, set by a case before kwin_setup
KWIN_ARGS=() # more arguments for KWin (its output's scale, say), set likewise
KWIN_PROG_ENV=() # more environment for the program (a platform the user chose, say)

kwin_setup() {
    : "${QUORIXW_BIN:?QUORIXW_BIN must name the built QuorixW program}"
    [[ -x "$QUORIXW_BIN" ]] || e2e_fail "no program at $QUORIXW_BIN"
    local tool
    for tool in kwin_wayland foot wl-copy Xwayland dbus-daemon setpriv xprop xdotool; do
        command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (scripts/install-deps.sh --test)"
    done
    E2E_ARTEFACTS="${E2E_ARTEFACTS:-$PWD/e2e-artefacts}/$(basename "$0" .sh)"
    mkdir -p "$E2E_ARTEFACTS"
    rm -f "$E2E_ARTEFACTS"/*.log

    wl_user
    E2E_WORK="$(mktemp -d /tmp/quorixw-kwin.XXXXXX)"
    chmod 755 "$E2E_WORK"
    trap e2e_teardown EXIT
    trap 'exit 130' INT TERM
    local home="$E2E_WORK/home" runtime="$E2E_WORK/runtime"
    mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$E2E_WORK/data" \
        "$E2E_WORK/program"
    mkdir -m 700 "$runtime"
    cp "$QUORIXW_BIN" "$E2E_WORK/program/QuorixW"
    cp "$(command -v kwin_wayland)" "$E2E_WORK/program/kwin_wayland"
    cp "$E2E_HERE/kwin_screenshot.py" "$E2E_WORK/program/kwin_screenshot.py"
    if [[ -n "${WL_FAKE_KEY_BIN:-}" ]]; then
        cp "$WL_FAKE_KEY_BIN" "$E2E_WORK/program/wl_fake_key"
    fi
    E2E_PROG="$E2E_WORK/program/QuorixW"
    # No window decorations: without Plasma's own the fallback theme's modules are missing.
    printf '%s\n' "[org.kde.kdecoration2]" "NoPlugin=true" >"$home/.config/kwinrc"
    # The portal's backends as Plasma has them: KDE's alone. Left to choose, the frontend
    # (1.18 and later) also starts every other backend installed (GNOME's, GTK's), which
    # on this seatless session may hold up its start until the case gives up.
    mkdir -p "$home/.config/xdg-desktop-portal"
    printf '%s\n' "[preferred]" "default=kde" >"$home/.config/xdg-desktop-portal/kde-portals.conf"
    wl_own "$home" "$runtime" "$E2E_WORK/data" "$E2E_WORK/program"
    data_dir="$E2E_WORK/data"
    wl_base_env "$home" "$runtime"
    # The bus starts what is asked of it with the session's desktop named from the start, as
    # Plasma's session has it: KWin 6 (through Qt, for its settings) asks for the desktop
    # portal as it starts, and a frontend started without the desktop's name offers no
    # global shortcuts.
    WL_BUS_ENV=(XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-kwin)
    wl_bus bus "$E2E_ARTEFACTS/dbus.log" "session bus"
    WL_ENV+=(DBUS_SESSION_BUS_ADDRESS="$WL_BUS_ADDRESS")

    # KWin, software rendering; its session child writes Xwayland's display and lives as
    # long as KWin does.
    # Screenshots are asked of KWin on the bus (kwin_screenshot.py): grim needs a protocol
    # KWin does not offer.
    e2e_spawn "$E2E_ARTEFACTS/kwin.log" "${WL_AS[@]}" env -i "${WL_ENV[@]}" KWIN_COMPOSE=Q \
        KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
        ${KWIN_ENV[@]+"${KWIN_ENV[@]}"} \
        "$E2E_WORK/program/kwin_wayland" --virtual --xwayland --no-lockscreen \
        --socket wayland-kwin --width 1280 --height 1024 ${KWIN_ARGS[@]+"${KWIN_ARGS[@]}"} \
        --exit-with-session \
        "sh -c 'printf %s \"\$DISPLAY\" >$runtime/xdisplay.tmp && mv $runtime/xdisplay.tmp $runtime/xdisplay; while kill -0 \$PPID 2>/dev/null; do sleep 1; done'"
    e2e_poll "$E2E_TIMEOUT" "Xwayland's display from KWin" test -s "$runtime/xdisplay"
    WL_ENV+=(WAYLAND_DISPLAY=wayland-kwin DISPLAY="$(cat "$runtime/xdisplay")"
        XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland)
    e2e_log "KWin up: $("$E2E_WORK/program/kwin_wayland" --version 2>/dev/null), X display $(cat "$runtime/xdisplay")"
}

# Screenshots through KWin's own screenshot interface (the workspace, as the user sees it)
# where KWin offers it; KWin 5.27 compositing in software does not, and then the program's
# windows on Xwayland are saved one by one (NAME.png the first, NAME-2.png ...): what the
# program showed, if not where.
e2e_screenshot() {
    local out="$E2E_ARTEFACTS/$1.png" shot="$E2E_WORK/program/shot.png" win n=1
    # Taken as the session's user, in a folder of theirs, then moved to the artefacts.
    if wl_run timeout 20 python3 "$E2E_WORK/program/kwin_screenshot.py" "$shot" \
        2>>"$E2E_ARTEFACTS/screenshot.log"; then
        mv "$shot" "$out"
    else
        for win in $(kwin_x xdotool search --onlyvisible --pid "$E2E_PROG_PID" 2>/dev/null); do
            ((n == 1)) || out="$E2E_ARTEFACTS/$1-$n.png"
            kwin_x timeout 15 import -window "$win" "$shot" 2>>"$E2E_ARTEFACTS/screenshot.log" &&
                mv "$shot" "$out"
            n=$((n + 1))
        done
    fi
    echo "$E2E_ARTEFACTS/$1.png"
}

# kwin_start ARGS...: the program as a Plasma session starts it (no QT_QPA_PLATFORM).
kwin_start() {
    E2E_PROG_LOG="$E2E_ARTEFACTS/program.log"
    (cd "$E2E_WORK/data" && exec "${WL_AS[@]}" env -i "${WL_ENV[@]}" QUORIX_TRACE_PICK=1 \
        ${KWIN_PROG_ENV[@]+"${KWIN_PROG_ENV[@]}"} "$E2E_PROG" "$@") >>"$E2E_PROG_LOG" 2>&1 &
    E2E_PROG_PID=$!
    E2E_PIDS+=("$E2E_PROG_PID")
}

# kwin_x WINDOW-COMMAND...: an X client command on Xwayland, as the session's user.
kwin_x() { wl_run "$@"; }
# kwin_active: the active X window as a decimal id (0: a native Wayland window, or none).
kwin_active() {
    printf '%d\n' "$(kwin_x xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}')"
}
# kwin_program_window: a window of the program's on Xwayland (decimal id).
kwin_program_window() { kwin_x xdotool search --pid "$E2E_PROG_PID" 2>/dev/null | head -n1; }
kwin_has_program_window() { [[ -n "$(kwin_program_window)" ]]; }
# kwin_active_is_program: the active window is one of the program's (by its _NET_WM_PID).
kwin_active_is_program() {
    local active
    active="$(kwin_active)"
    ((active != 0)) &&
        [[ "$(kwin_x xprop -id "$active" _NET_WM_PID | awk '{print $NF}')" == "$E2E_PROG_PID" ]]
}
kwin_active_is_wayland() { [[ "$(kwin_active)" == 0 ]]; }

# kwin_other NAME: a native Wayland window that takes the focus (kwin_gtk_in_front).
kwin_other() { kwin_gtk_in_front "$1"; }

# kwin_eval EXPRESSION: what a JavaScript expression gives in KWin's scripting (a script of
# the case's own, loaded and run through KWin's D-Bus interface; its print() lands in KWin's
# log). Who is active among native Wayland windows is asked so: KWin's _NET_ACTIVE_WINDOW
# tells only of X windows.
kwin_eval() {
    # A name of its own for each probe, also when run in a subshell ($(...)).
    local n="$(date +%s%N)$RANDOM" runtime file id object line i
    runtime="$(printf '%s\n' "${WL_ENV[@]}" | sed -n 's/^XDG_RUNTIME_DIR=//p')"
    file="$runtime/probe$n.js"
    printf 'print("quorixw-probe%s=" + (%s));\n' "$n" "$1" >"$file"
    wl_own "$file"
    id="$(wl_run dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.loadScript string:"$file" string:"quorixw-probe$n" |
        awk '/int32/ {print $2}')" || true
    for object in "/Scripting/Script$id" "/$id"; do
        wl_run dbus-send --session --print-reply --dest=org.kde.KWin "$object" \
            org.kde.kwin.Script.run >/dev/null 2>&1 && break
    done
    for ((i = 0; i < 100; i++)); do
        line="$(grep -a "quorixw-probe$n=" "$E2E_ARTEFACTS/kwin.log" | head -n1)" || true
        [[ -n "$line" ]] && break
        sleep 0.05
    done
    wl_run dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.unloadScript string:"quorixw-probe$n" >/dev/null 2>&1 || true
    rm -f "$file"
    # Nothing when KWin did not run it (a busy machine): the caller asks again.
    [[ -n "$line" ]] && printf '%s\n' "${line#*quorixw-probe$n=}"
    return 0
}
# kwin_active_pid: the process of the active window, X or Wayland (0: none).
kwin_active_pid() {
    kwin_eval '(workspace.activeWindow || workspace.activeClient || {pid: 0}).pid'
}
kwin_active_caption() {
    kwin_eval '(workspace.activeWindow || workspace.activeClient || {caption: ""}).caption'
}
# kwin_has_main_window_of PID: KWin manages the program's main window in that process (its
# title names the data file once it is loaded; a copy made before that is cleared by the
# start).
kwin_has_main_window_of() {
    [[ "$(kwin_eval "(workspace.windowList ? workspace.windowList() : workspace.clientList()).some(function (w) { return w.pid === $1 && w.caption.indexOf('QuorixWin - ') === 0; })")" == true ]]
}

# kwin_gtk_in_front NAME: a native Wayland window that takes the focus: a GTK window, which
# leaves the clipboard and the hot key alone (another QuorixW would empty the clipboard as
# it starts, pick copies and bring itself forward, and bind the hot key too; foot stops
# with a floating-point error on KWin's virtual output).
kwin_gtk_in_front() {
    [[ -f "$E2E_WORK/program/gnome_tools.py" ]] || {
        cp "$(dirname "${BASH_SOURCE[0]}")/gnome_tools.py" "$E2E_WORK/program/gnome_tools.py"
        wl_own "$E2E_WORK/program/gnome_tools.py"
    }
    wl_spawn "$E2E_ARTEFACTS/$1.log" env GDK_BACKEND=wayland "$E2E_PYTHON" \
        "$E2E_WORK/program/gnome_tools.py" copy-window "$1" "other window"
    KWIN_GTK_PID="$E2E_LAST_PID"
    e2e_poll "$E2E_TIMEOUT" "$1, a Wayland window, to take the focus" \
        eval '[[ "$(kwin_active_pid)" == "$KWIN_GTK_PID" ]]'
}

# kwin_portal: the desktop portal on the session bus, as Plasma runs it: the permission
# store, KDE's backend, then the frontend (it picks the backend by XDG_CURRENT_DESKTOP; KWin
# itself holds the shortcut service, org.kde.kglobalaccel). All are started here, with the
# session's environment, and end with the case; anything the bus starts for them gets that
# environment too. Returns once the frontend answers for its GlobalShortcuts interface.
kwin_portal() {
    local services=/usr/share/dbus-1/services store backend frontend var activation=()
    store="$(sed -n 's/^Exec=//p' "$services/org.freedesktop.impl.portal.PermissionStore.service")"
    backend="$(sed -n 's/^Exec=//p' "$services/org.freedesktop.impl.portal.desktop.kde.service")"
    frontend="$(sed -n 's/^Exec=//p' "$services/org.freedesktop.portal.Desktop.service")"
    [[ -x "$store" && -x "$backend" && -x "$frontend" ]] ||
        e2e_fail "xdg-desktop-portal(-kde) is not installed (scripts/install-deps.sh --test)"
    for var in WAYLAND_DISPLAY DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE; do
        activation+=("$var,$(printf '%s\n' "${WL_ENV[@]}" | sed -n "s/^$var=//p")")
    done
    wl_run dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.UpdateActivationEnvironment \
        "dict:string:string:$(IFS=,; echo "${activation[*]}")" >/dev/null ||
        e2e_fail "the session bus took no activation environment"
    # The frontend's permission store, started here rather than by the bus (whose children
    # would outlive the case).
    wl_spawn "$E2E_ARTEFACTS/permission-store.log" "$store"
    e2e_poll "$E2E_TIMEOUT" "the portal's permission store on the bus" \
        kwin_bus_has org.freedesktop.impl.portal.PermissionStore
    wl_spawn "$E2E_ARTEFACTS/portal-kde.log" "$backend"
    e2e_poll "$E2E_TIMEOUT" "KDE's portal backend on the bus" \
        kwin_bus_has org.freedesktop.impl.portal.desktop.kde
    # The bus may have started a frontend already, for KWin 6 (through Qt, for its settings)
    # as it starts: this one replaces it, and the program, started later, speaks to this one
    # alone (two frontends racing for the name left the program's session on one and the
    # presses on the other).
    wl_spawn "$E2E_ARTEFACTS/portal.log" "$frontend" --verbose --replace
    KWIN_PORTAL_PID="$E2E_LAST_PID"
    e2e_poll "$E2E_TIMEOUT" "the portal's global shortcuts" kwin_portal_is_ours
}
kwin_portal_is_ours() {
    [[ "$(wl_run dbus-send --session --print-reply --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID \
        string:org.freedesktop.portal.Desktop 2>/dev/null | sed -n 's/^ *uint32 //p')" == \
        "$KWIN_PORTAL_PID" ]] && kwin_portal_shortcuts_version
}
# kwin_bus_has NAME: NAME has an owner on the session bus.
kwin_bus_has() {
    wl_run dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
kwin_portal_shortcuts_version() {
    kwin_bus_has org.freedesktop.portal.Desktop &&
        wl_run dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop \
            /org/freedesktop/portal/desktop org.freedesktop.DBus.Properties.Get \
            string:org.freedesktop.portal.GlobalShortcuts string:version >/dev/null 2>&1
}

# kwin_key KEYCODE...: a key press on KWin's own input (fake input; KWin started with
# KWIN_ENV=(KWIN_WAYLAND_NO_PERMISSION_CHECKS=1)), keys held in order: 29 30 is Ctrl+A.
kwin_key() {
    [[ -x "$E2E_WORK/program/wl_fake_key" ]] || e2e_fail "no wl_fake_key (WL_FAKE_KEY_BIN)"
    wl_run "$E2E_WORK/program/wl_fake_key" "$@" >>"$E2E_ARTEFACTS/fake_key.log" 2>&1 ||
        e2e_fail "the key press failed: $(cat "$E2E_ARTEFACTS/fake_key.log")"
}
