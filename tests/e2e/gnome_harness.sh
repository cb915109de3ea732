# End-to-end harness for QuorixW in a headless GNOME Shell (gnome-shell --headless
# --wayland --virtual-monitor, Xwayland on demand), sourced by the GNOME cases:
#
#   source "$(dirname "$0")/gnome_harness.sh"
#   gnome_setup                 # user, buses, GNOME Shell, a keyboard on its seat
#   gnome_start ARGS...         # the program as the session starts it
#   gnome_copy NAME TEXT        # a native Wayland GTK window copies TEXT with Ctrl+C
#   gnome_focus_is PID          # the focused window is one of that process's
#
# Runs as kwin_harness.sh does (an unprivileged user when started as root; a private session
# bus and runtime folder per case) and shares its helpers. GNOME Shell asks the system bus
# for logind and more: it gets a private bus of its own with nobody on it. Its seat has no
# keyboard until a remote desktop session gives it one, and a Wayland window gets no
# keyboard focus (so cannot copy) without it. Who has the focus is asked of GNOME Shell
# itself (Eval, which its unsafe mode allows): mutter keeps no _NET_ACTIVE_WINDOW on
# Xwayland's root window. GNOME Shell may end with a segmentation fault when the case ends
# it; that is its own and not a failure.
#
# Outside a systemd user session GNOME Shell 43 starts ibus-daemon itself, forking with a
# JavaScript function to run in the child; now and then the child deadlocks there (on a lock
# another thread held at the fork) and GNOME Shell waits for it for ever, half-started. A
# watcher ends such a child (GNOME Shell then goes on as if the program had run and ended),
# and the case's end ends every process of the session, those included.

source "$(dirname "${BASH_SOURCE[0]}")/kwin_harness.sh"

gnome_setup() {
    : "${QUORIXW_BIN:?QUORIXW_BIN must name the built QuorixW program}"
    [[ -x "$QUORIXW_BIN" ]] || e2e_fail "no program at $QUORIXW_BIN"
    local tool
    for tool in gnome-shell Xwayland dbus-daemon dbus-send setpriv xprop xdotool; do
        command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (scripts/install-deps.sh --test)"
    done
    "$E2E_PYTHON" -c 'import gi; gi.require_version("Gtk", "3.0"); from gi.repository import Gtk' \
        2>/dev/null || e2e_fail "GTK 3 for Python is not installed (scripts/install-deps.sh --test)"
    E2E_ARTEFACTS="${E2E_ARTEFACTS:-$PWD/e2e-artefacts}/$(basename "$0" .sh)"
    mkdir -p "$E2E_ARTEFACTS"
    rm -f "$E2E_ARTEFACTS"/*.log

    wl_user
    E2E_WORK="$(mktemp -d /tmp/quorixw-gnome.XXXXXX)"
    chmod 755 "$E2E_WORK"
    trap gnome_teardown EXIT
    trap 'exit 130' INT TERM
    cd "$E2E_WORK" || e2e_fail "no work folder"
    local home="$E2E_WORK/home" runtime="$E2E_WORK/runtime"
    mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$E2E_WORK/data" \
        "$E2E_WORK/program"
    mkdir -m 700 "$runtime"
    cp "$QUORIXW_BIN" "$E2E_WORK/program/QuorixW"
    # The session's user may not read the checkout (a clone in a private folder).
    cp "$(dirname "${BASH_SOURCE[0]}")/gnome_tools.py" "$E2E_WORK/program/gnome_tools.py"
    E2E_PROG="$E2E_WORK/program/QuorixW"
    GNOME_TOOLS="$E2E_WORK/program/gnome_tools.py"
    wl_own "$home" "$runtime" "$E2E_WORK/data" "$E2E_WORK/program"
    data_dir="$E2E_WORK/data"
    wl_base_env "$home" "$runtime" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
    wl_bus bus "$E2E_ARTEFACTS/dbus.log" "session bus"
    WL_ENV+=(DBUS_SESSION_BUS_ADDRESS="$WL_BUS_ADDRESS")
    wl_bus system_bus "$E2E_ARTEFACTS/system-dbus.log" "the stand-in system bus"
    local system_bus="$WL_BUS_ADDRESS"
    gnome_unsticker &
    E2E_PIDS+=($!)

    e2e_spawn "$E2E_ARTEFACTS/gnome-shell.log" "${WL_AS[@]}" env -i "${WL_ENV[@]}" \
        DBUS_SYSTEM_BUS_ADDRESS="$system_bus" XDG_SESSION_TYPE=wayland \
        XDG_CURRENT_DESKTOP=GNOME \
        gnome-shell --headless --wayland --virtual-monitor 1280x1024 --sm-disable --unsafe-mode
    e2e_poll 60 "GNOME Shell's Wayland socket" test -S "$runtime/wayland-0"
    e2e_poll 60 "Xwayland's display from mutter" gnome_x_display
    # Xwayland lets in the clients that show mutter's key.
    e2e_poll "$E2E_TIMEOUT" "mutter's key for Xwayland" gnome_x_auth "$runtime"
    WL_ENV+=(WAYLAND_DISPLAY=wayland-0 DISPLAY="$(gnome_x_display)"
        XAUTHORITY="$(gnome_x_auth "$runtime")" XDG_CURRENT_DESKTOP=GNOME
        XDG_SESSION_TYPE=wayland)
    e2e_poll 90 "GNOME Shell to finish starting" \
        gnome_eval_is "String(Main.layoutManager._startingUp)" false
    # GNOME Shell opens with its overview, which holds the keyboard: a session shows the
    # desktop once someone starts working.
    e2e_poll "$E2E_TIMEOUT" "the overview to close" \
        gnome_eval_is "(Main.overview.hide(), String(Main.overview.visible || Main.overview.animationInProgress))" false
    gnome_keyboard
    e2e_log "GNOME Shell up: $(gnome-shell --version 2>/dev/null), X display $(gnome_x_display)"
}

# gnome_session_pids: the processes that run in this case's session (by their runtime folder).
gnome_session_pids() {
    local env_file pid
    for env_file in /proc/[0-9]*/environ; do
        pid="${env_file#/proc/}"
        pid="${pid%/environ}"
        tr '\0' '\n' 2>/dev/null <"$env_file" |
            grep -qxF "XDG_RUNTIME_DIR=$E2E_WORK/runtime" && echo "$pid"
    done
    return 0
}

# gnome_unsticker: every second, ends a child of GNOME Shell that has been stuck between its
# fork and running a program for two seconds or more.
gnome_unsticker() {
    local pid parent
    while sleep 1; do
        for pid in $(gnome_session_pids); do
            [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" == gnome-shell ]] || continue
            parent="$(awk '{print $4}' "/proc/$pid/stat" 2>/dev/null)" || continue
            [[ "$(cat "/proc/$parent/comm" 2>/dev/null)" == gnome-shell ]] || continue
            (($(ps -o etimes= -p "$pid" 2>/dev/null || echo 0) >= 2)) || continue
            e2e_log "ending GNOME Shell's stuck child $pid"
            kill -KILL "$pid" 2>/dev/null || true
        done
    done
}

# The case's end: its processes in order, then whatever else runs in the session.
gnome_teardown() {
    local rc=$? i
    set +e
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        e2e_end_pid "${E2E_PIDS[i]}"
    done
    # shellcheck disable=SC2046
    [[ -n "$E2E_WORK" ]] && kill -KILL $(gnome_session_pids) 2>/dev/null
    sleep 0.2
    (exit "$rc")
    e2e_teardown
}

# The public X display mutter announced.
gnome_x_display() {
    grep -ao 'Using public X11 display [^,]*' "$E2E_ARTEFACTS/gnome-shell.log" | head -n1 |
        awk '{print $NF}' | grep .
}

gnome_x_auth() {
    local f
    for f in "$1"/.mutter-Xwaylandauth.*; do
        [[ -s "$f" ]] && echo "$f" && return 0
    done
    return 1
}

# gnome_eval JS: what GNOME Shell's JavaScript expression JS gives, as a string.
gnome_eval() {
    wl_run dbus-send --session --print-reply --dest=org.gnome.Shell /org/gnome/Shell \
        org.gnome.Shell.Eval string:"$1" 2>/dev/null |
        awk 'NR == 3 && /string/ {sub(/^[^"]*"/, ""); sub(/"$/, ""); print}' |
        sed 's/^"\(.*\)"$/\1/'
}
gnome_eval_is() { [[ "$(gnome_eval "$1")" == "$2" ]]; }

# gnome_keyboard: the remote desktop session that gives the seat its keyboard; keys are
# pressed with gnome_keys.
gnome_keyboard() {
    local fifo="$E2E_WORK/keys"
    mkfifo "$fifo"
    wl_own "$fifo"
    GNOME_KEYS_LOG="$E2E_ARTEFACTS/keyboard.log"
    wl_spawn "$GNOME_KEYS_LOG" sh -c 'exec "$0" "$1" keyboard <"$2"' "$E2E_PYTHON" \
        "$GNOME_TOOLS" "$fifo"
    exec {GNOME_KEYS_FD}>"$fifo"
    e2e_poll "$E2E_TIMEOUT" "a keyboard on GNOME Shell's seat" grep -q '^keyboard ' "$GNOME_KEYS_LOG"
}

# gnome_keys CODE...: presses those evdev keys together (29 46: Ctrl+C) and waits until done.
gnome_keys() {
    local done_before
    done_before="$(gnome_keys_pressed)"
    echo "keys $*" >&"$GNOME_KEYS_FD"
    keys_done() { (($(gnome_keys_pressed) > done_before)); }
    e2e_poll "$E2E_TIMEOUT" "the keys $* to be pressed" keys_done
}

gnome_keys_pressed() { grep -c '^pressed ' "$GNOME_KEYS_LOG" || true; }

gnome_start() { kwin_start "$@"; }

# gnome_focus_pid: the process id of the window that has the focus (0: none).
gnome_focus_pid() {
    gnome_eval "String(global.display.focus_window ? global.display.focus_window.get_pid() : 0)"
}
gnome_focus_is() { [[ "$(gnome_focus_pid)" == "$1" ]]; }

# gnome_activate PID: gives the focus to a window of that process, as a click would.
gnome_activate() {
    gnome_eval_is "(() => { const w = global.display.list_all_windows().find(w => w.get_pid() == $1 && !w.is_override_redirect()); if (!w) return 'none'; w.activate(global.get_current_time()); return 'ok'; })()" ok
}
gnome_activated() { gnome_activate "$1" && gnome_focus_is "$1"; }

# gnome_window NAME TEXT: a new native Wayland GTK window named NAME holding TEXT takes the
# focus (as a click would give it), nothing copied; its pid in GNOME_WINDOW_PID.
gnome_window() {
    wl_spawn "$E2E_ARTEFACTS/$1.log" env GDK_BACKEND=wayland "$E2E_PYTHON" "$GNOME_TOOLS" \
        copy-window "$1" "$2"
    GNOME_WINDOW_PID="$E2E_LAST_PID"
    e2e_poll "$E2E_TIMEOUT" "$1, a GTK window, to take the focus" gnome_activated "$GNOME_WINDOW_PID"
}

# gnome_copy NAME TEXT: a native Wayland GTK window named NAME holding TEXT takes the focus
# (as a click would give it: GNOME Shell does not focus a new window that brings no launcher
# token) and TEXT is copied there with Ctrl+C on the seat's keyboard. The window stays.
gnome_copy() {
    local log="$E2E_ARTEFACTS/$1.log"
    wl_spawn "$log" env GDK_BACKEND=wayland "$E2E_PYTHON" "$GNOME_TOOLS" copy-window "$1" "$2"
    local pid="$E2E_LAST_PID"
    e2e_poll "$E2E_TIMEOUT" "$1, a GTK window, to take the focus" gnome_activated "$pid"
    gnome_keys 29 46
    e2e_poll "$E2E_TIMEOUT" "$1 to copy" grep -qxF "copied $2" "$log"
}
