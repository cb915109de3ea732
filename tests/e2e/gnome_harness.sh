# End-to-end harness for QuorixW in a headless GNOME Shell (gnome-shell --headless
# --wayland --virtual-monitor, Xwayland on demand), sourced by the GNOME cases:
#
#   source "$(dirname "$0")/gnome_harness.sh"
#   gnome_setup                 # user, session bus, GNOME Shell, Xwayland's display
#   gnome_start ARGS...         # the program as the session starts it
#
# Runs as kwin_harness.sh does and shares its helpers: the active window is read on
# Xwayland's root window (mutter keeps _NET_ACTIVE_WINDOW there, 0 while a native Wayland
# window is active), the other window is a QuorixW of its own on the Qt Wayland platform.

source "$(dirname "${BASH_SOURCE[0]}")/kwin_harness.sh"

gnome_setup() {
    : "${QUORIXW_BIN:?QUORIXW_BIN must name the built QuorixW program}"
    [[ -x "$QUORIXW_BIN" ]] || e2e_fail "no program at $QUORIXW_BIN"
    local tool
    for tool in gnome-shell Xwayland dbus-daemon setpriv xprop xdotool xclip; do
        command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (scripts/install-deps.sh)"
    done
    E2E_ARTEFACTS="${E2E_ARTEFACTS:-$PWD/e2e-artefacts}/$(basename "$0" .sh)"
    mkdir -p "$E2E_ARTEFACTS"
    rm -f "$E2E_ARTEFACTS"/*.log

    wl_user
    E2E_WORK="$(mktemp -d /tmp/quorixw-gnome.XXXXXX)"
    chmod 755 "$E2E_WORK"
    trap e2e_teardown EXIT
    trap 'exit 130' INT TERM
    local home="$E2E_WORK/home" runtime="$E2E_WORK/runtime"
    mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$E2E_WORK/data" \
        "$E2E_WORK/program"
    mkdir -m 700 "$runtime"
    cp "$QUORIXW_BIN" "$E2E_WORK/program/QuorixW"
    E2E_PROG="$E2E_WORK/program/QuorixW"
    wl_own "$home" "$runtime" "$E2E_WORK/data" "$E2E_WORK/program"
    data_dir="$E2E_WORK/data"
    WL_ENV=(HOME="$home" USER="$WL_USER" LOGNAME="$WL_USER" PATH="/usr/local/bin:/usr/bin:/bin"
        XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
        XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$runtime"
        LANG=C.UTF-8 LC_ALL=C.UTF-8 GSETTINGS_BACKEND=memory)

    local addr_file="$E2E_WORK/bus-address"
    : >"$addr_file"
    e2e_spawn "$E2E_ARTEFACTS/dbus.log" "${WL_AS[@]}" env -i "${WL_ENV[@]}" \
        dbus-daemon --session --nofork --address="unix:path=$runtime/bus" --print-address=3 \
        3>"$addr_file"
    e2e_poll "$E2E_TIMEOUT" "session bus" test -s "$addr_file"
    WL_ENV+=(DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$addr_file")")

    e2e_spawn "$E2E_ARTEFACTS/gnome-shell.log" "${WL_AS[@]}" env -i "${WL_ENV[@]}" \
        XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME \
        gnome-shell --headless --wayland --virtual-monitor 1280x1024 --sm-disable
    e2e_poll 60 "GNOME Shell's Wayland socket" test -S "$runtime/wayland-0"
    e2e_poll 60 "Xwayland's display from mutter" gnome_x_display
    WL_ENV+=(WAYLAND_DISPLAY=wayland-0 DISPLAY="$(gnome_x_display)"
        XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland)
    e2e_log "GNOME Shell up: $(gnome-shell --version 2>/dev/null), X display $(gnome_x_display)"
}

# The public X display mutter announced.
gnome_x_display() {
    grep -ao 'Using public X11 display [^,]*' "$E2E_ARTEFACTS/gnome-shell.log" | head -n1 |
        awk '{print $NF}' | grep .
}

gnome_start() { kwin_start "$@"; }
