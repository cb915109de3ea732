# End-to-end harness for QuorixW in a headless sway session, sourced by the Wayland cases:
#
#   source "$(dirname "$0")/sway_harness.sh"
#   wl_setup                        # user, session bus, sway (Xwayland, swaybar), mako, foot
#   wl_start [--platform wayland|xcb] ARGS...   # the program, as the session's user
#   wl_poll "what" wl_focused_is quorixw
#   wl_copy "text"; wl_paste
#
# sway refuses to run as root, so when the harness runs as root (as CI does) it makes an
# unprivileged user (quorixw-e2e) if there is none, and runs the session, the program and
# every client as that user, with its own runtime folder (0700, owned by it) and a private
# session bus. The program, its data and the session's files live in a work folder that user
# can read, since the checkout may sit in a folder only root can enter. Each case starts its
# own session in its own runtime folder, so cases run in parallel.
#
# The generic helpers (polling, spawning, teardown, data files) come from harness.sh; output
# of the processes started here goes to the artefacts folder (opened by this shell, so the
# user need not be able to reach it).
#
# Environment, besides harness.sh's: WL_CASE, the artefacts folder's name (the script's
# name); WL_USER, the user to run as when root (quorixw-e2e);
# WL_ACTIVATION, sway's focus_on_window_activation (smart: a window asking for the focus on
# the visible workspace gets it; sway's own default, urgent, only marks it); WL_CONFIG, more
# lines for sway's configuration.

source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

WL_USER="${WL_USER:-quorixw-e2e}"
WL_ACTIVATION="${WL_ACTIVATION:-smart}"
WL_AS=()    # the prefix that runs a command as the session's user
WL_ENV=()   # the session's environment, for every command run in it

# Screenshots through grim when it is there (the compositor's output, as the user sees it).
e2e_screenshot() {
    local out="$E2E_ARTEFACTS/$1.png"
    command -v grim >/dev/null || return 0
    wl_run timeout 15 grim - >"$out" 2>/dev/null || true
    echo "$out"
}

# wl_run COMMAND...: runs COMMAND as the session's user in the session's environment.
wl_run() { "${WL_AS[@]}" env -i "${WL_ENV[@]}" "$@"; }

# wl_spawn LOG COMMAND...: as e2e_spawn, in the session.
wl_spawn() {
    local log="$1"
    shift
    e2e_spawn "$log" "${WL_AS[@]}" env -i "${WL_ENV[@]}" "$@"
}

# Makes the unprivileged user when root; sets WL_AS.
wl_user() {
    if (($(id -u) != 0)); then
        WL_AS=()
        WL_UID="$(id -u)"
        return
    fi
    if ! id -u "$WL_USER" >/dev/null 2>&1; then
        # Two cases may try at once: the loser finds the user made.
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
            "$WL_USER" 2>/dev/null || id -u "$WL_USER" >/dev/null ||
            e2e_fail "could not make the user $WL_USER"
    fi
    WL_UID="$(id -u "$WL_USER")"
    local gid
    gid="$(id -g "$WL_USER")"
    # setpriv execs the command itself, so the process id we keep is the command's own.
    WL_AS=(setpriv "--reuid=$WL_UID" "--regid=$gid" --clear-groups --)
}

# wl_own PATH...: hands the paths to the session's user.
wl_own() {
    (($(id -u) == 0)) || return 0
    chown -R "$WL_UID:$(id -g "$WL_USER")" "$@"
}

# wl_base_env HOME RUNTIME [NAME=VALUE...]: the session's environment (WL_ENV) for the
# session's user: its home and XDG folders, its runtime folder, a UTF-8 locale, and more.
wl_base_env() {
    local home="$1" runtime="$2"
    shift 2
    WL_ENV=(HOME="$home" USER="$WL_USER" LOGNAME="$WL_USER" PATH="/usr/local/bin:/usr/bin:/bin"
        XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
        XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$runtime"
        LANG=C.UTF-8 LC_ALL=C.UTF-8 "$@")
}

# wl_bus SOCKET LOG DESCRIPTION: a private bus (the session configuration) on the runtime
# folder's SOCKET, run as the session's user; its address in WL_BUS_ADDRESS.
wl_bus() {
    local runtime addr_file="$E2E_WORK/$1-address"
    runtime="$(printf '%s\n' "${WL_ENV[@]}" | sed -n 's/^XDG_RUNTIME_DIR=//p')"
    : >"$addr_file"
    e2e_spawn "$2" "${WL_AS[@]}" env -i "${WL_ENV[@]}" ${WL_BUS_ENV[@]+"${WL_BUS_ENV[@]}"} \
        dbus-daemon --session --nofork --address="unix:path=$runtime/$1" --print-address=3 \
        3>"$addr_file"
    e2e_poll "$E2E_TIMEOUT" "$3" test -s "$addr_file"
    WL_BUS_ADDRESS="$(head -n1 "$addr_file")"
}

wl_setup() {
    : "${QUORIXW_BIN:?QUORIXW_BIN must name the built QuorixW program}"
    [[ -x "$QUORIXW_BIN" ]] || e2e_fail "no program at $QUORIXW_BIN"
    local tool
    for tool in sway swaybar swaymsg mako makoctl foot wl-copy wl-paste Xwayland dbus-daemon \
        dbus-send setpriv; do
        command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (scripts/install-deps.sh --test)"
    done
    local case_name
    case_name="${WL_CASE:-$(basename "$0" .sh)}"
    E2E_ARTEFACTS="${E2E_ARTEFACTS:-$PWD/e2e-artefacts}/$case_name"
    mkdir -p "$E2E_ARTEFACTS"
    rm -f "$E2E_ARTEFACTS"/*.png "$E2E_ARTEFACTS"/*.log

    wl_user
    E2E_WORK="$(mktemp -d /tmp/quorixw-wl.XXXXXX)"
    chmod 755 "$E2E_WORK"
    # Everything started here runs in the work folder, never in the caller's (a checkout in a
    # folder that only root may enter is no place the session's user can start in).
    cd "$E2E_WORK"
    trap e2e_teardown EXIT
    trap 'exit 130' INT TERM

    local home="$E2E_WORK/home" runtime="$E2E_WORK/runtime"
    mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$E2E_WORK/data" \
        "$E2E_WORK/program"
    mkdir -m 700 "$runtime"
    cp "$QUORIXW_BIN" "$E2E_WORK/program/QuorixW"
    if [[ -n "${WL_TOKEN_BIN:-}" ]]; then
        cp "$WL_TOKEN_BIN" "$E2E_WORK/program/wl_token"
    fi
    if [[ -n "${WL_OFFER_BIN:-}" ]]; then
        cp "$WL_OFFER_BIN" "$E2E_WORK/program/wl_offer"
    fi
    E2E_PROG="$E2E_WORK/program/QuorixW"
    wl_own "$home" "$runtime" "$E2E_WORK/data" "$E2E_WORK/program"
    data_dir="$E2E_WORK/data"

    wl_base_env "$home" "$runtime"

    # A private session bus.
    wl_bus bus "$E2E_ARTEFACTS/dbus.log" "session bus"
    WL_ENV+=(DBUS_SESSION_BUS_ADDRESS="$WL_BUS_ADDRESS")

    # sway: headless, software rendering, no input devices; Xwayland on; a bar as the tray
    # host; what a request for the focus gets (WL_ACTIVATION). The X display Xwayland got is
    # written out by a child of sway.
    local config="$E2E_WORK/sway.config"
    cat >"$config" <<EOF
xwayland enable
output HEADLESS-1 resolution 1280x1024
focus_on_window_activation $WL_ACTIVATION
${WL_CONFIG:-}
exec sh -c 'printf %s "\$DISPLAY" >$E2E_WORK/xdisplay.tmp && mv $E2E_WORK/xdisplay.tmp $E2E_WORK/xdisplay'
bar {
    position top
    tray_output *
    status_command while :; do echo quorixw-e2e; sleep 60; done
}
EOF
    chmod 644 "$config"
    chmod 777 "$E2E_WORK" # the exec above writes the display there
    e2e_spawn "$E2E_ARTEFACTS/sway.log" "${WL_AS[@]}" env -i "${WL_ENV[@]}" \
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway --config "$config"
    WL_SWAY_PID="$E2E_LAST_PID"
    e2e_poll "$E2E_TIMEOUT" "sway's socket" wl_sway_socket
    local sock
    sock="$(wl_sway_socket)"
    WL_ENV+=(WAYLAND_DISPLAY="$(basename "$(wl_wayland_socket)")" SWAYSOCK="$sock")
    e2e_poll "$E2E_TIMEOUT" "Xwayland's display" test -s "$E2E_WORK/xdisplay"
    chmod 755 "$E2E_WORK"
    WL_ENV+=(DISPLAY="$(cat "$E2E_WORK/xdisplay")")
    e2e_log "sway up: $(wl_run swaymsg -t get_version -r | tr -d '\n' | cut -c1-80)"

    # The notification server and the tray host (swaybar, started by sway).
    wl_spawn "$E2E_ARTEFACTS/mako.log" mako
    e2e_poll "$E2E_TIMEOUT" "mako on the bus" wl_bus_has org.freedesktop.Notifications
    e2e_poll "$E2E_TIMEOUT" "swaybar's tray watcher" wl_bus_has org.kde.StatusNotifierWatcher

    # A native Wayland window that holds the focus, as the program the user copies from.
    wl_spawn "$E2E_ARTEFACTS/foot.log" foot --app-id=wl-other --title=wl-other sh -c 'sleep 1000'
    e2e_poll "$E2E_TIMEOUT" "foot to have the focus" wl_focused_is wl-other
}

wl_sway_socket() {
    local s
    for s in "$E2E_WORK"/runtime/sway-ipc.*.sock; do
        [[ -S "$s" ]] && echo "$s" && return 0
    done
    return 1
}
wl_wayland_socket() {
    local s
    for s in "$E2E_WORK"/runtime/wayland-*; do
        [[ -S "$s" ]] && echo "$s" && return 0
    done
    return 1
}

# wl_bus_has NAME: a client owns NAME on the session bus.
wl_bus_has() {
    wl_run dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.ListNames 2>/dev/null | grep -q "string \"$1\""
}

# wl_bus_get SERVICE PATH INTERFACE PROPERTY: a property as dbus-send prints it.
wl_bus_get() {
    wl_run dbus-send --session --print-reply --dest="$1" "$2" \
        org.freedesktop.DBus.Properties.Get "string:$3" "string:$4"
}

# wl_focused: "app_id-or-class<TAB>pid<TAB>name" of the window that has the focus.
wl_focused() {
    wl_run swaymsg -t get_tree -r | "$E2E_PYTHON" -c '
import json, sys
def walk(n):
    if n.get("focused") and n.get("type") in ("con", "floating_con"):
        return n
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        f = walk(c)
        if f:
            return f
n = walk(json.load(sys.stdin))
if n:
    cls = n.get("app_id") or (n.get("window_properties") or {}).get("class") or ""
    print("%s\t%s\t%s" % (cls, n.get("pid"), n.get("name")))
'
}
# wl_focused_is APP: the focused window's app id (X class for an Xwayland window) is APP.
wl_focused_is() { [[ "$(wl_focused | cut -f1)" == "$1" ]]; }
# wl_program_focused: the focused window is the program's.
wl_program_focused() { [[ "$(wl_focused | cut -f2)" == "$E2E_PROG_PID" ]]; }
# wl_program_windows: the program's windows in the tree, one "name<TAB>urgent" line each.
wl_program_windows() {
    wl_run swaymsg -t get_tree -r | "$E2E_PYTHON" -c '
import json, sys
pid = int(sys.argv[1])
def walk(n):
    if n.get("pid") == pid and n.get("type") in ("con", "floating_con"):
        print("%s\t%s" % (n.get("name"), n.get("urgent")))
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))
' "$E2E_PROG_PID"
}
wl_has_program_window() { [[ -n "$(wl_program_windows)" ]]; }
# wl_has_main_window: the program's main window is mapped (not only its splash).
wl_has_main_window() { wl_program_windows | cut -f1 | grep -q '^QuorixWin'; }

# wl_x_window TITLE: starts an X client (xmessage) titled TITLE through Xwayland and gives it
# the focus: sway hands copies to X clients only while an X window has the focus.
wl_x_window() {
    command -v xmessage >/dev/null || e2e_fail "xmessage is not installed (x11-utils)"
    wl_spawn "$E2E_ARTEFACTS/xmessage.log" xmessage -name "$1" -title "$1" "$1"
    e2e_poll "$E2E_TIMEOUT" "the X window $1" wl_run swaymsg "[title=\"^$1\$\"] focus"
    e2e_poll "$E2E_TIMEOUT" "the X window $1 to have the focus" wl_focused_title_is "$1"
}
wl_focused_title_is() { [[ "$(wl_focused | cut -f3)" == "$1" ]]; }

# wl_focus_other: gives the focus back to the foot window.
wl_focus_other() {
    wl_run swaymsg '[app_id="wl-other"] focus' >/dev/null
    e2e_poll "$E2E_TIMEOUT" "foot to have the focus" wl_focused_is wl-other
}

# wl_start [--platform P] ARGS...: starts the program in the session (Qt platform P:
# wayland by default, xcb for Xwayland). Sets E2E_PROG_PID; output in program.log.
wl_start() {
    local platform=wayland
    if [[ "${1:-}" == --platform ]]; then
        platform="$2"
        shift 2
    fi
    e2e_log "start ($platform): QuorixW$( (($#)) && printf ' %q' "$@")"
    E2E_PROG_LOG="$E2E_ARTEFACTS/program.log"
    (cd "$E2E_WORK/data" && exec "${WL_AS[@]}" env -i "${WL_ENV[@]}" QT_QPA_PLATFORM="$platform" \
        QUORIX_TRACE_PICK=1 ${WL_PROG_ENV:-} "$E2E_PROG" "$@") >>"$E2E_PROG_LOG" 2>&1 &
    E2E_PROG_PID=$!
    E2E_PIDS+=("$E2E_PROG_PID")
}

# wl_token: an activation token from the compositor, as a launcher gets one (the wl_token
# helper, WL_TOKEN_BIN).
wl_token() {
    [[ -x "$E2E_WORK/program/wl_token" ]] || e2e_fail "WL_TOKEN_BIN must name the wl_token helper"
    wl_run "$E2E_WORK/program/wl_token"
}

# wl_members_data COUNT [INI LINES...]: a data file with COUNT records the session's user can
# write, and its settings file; sets data to its path. The program's default options: the
# hot key Ctrl+A, which the session (no desktop portal) cannot give, so the program advises
# sway's own binding once, as a notice that holds up nothing.
wl_members_data() {
    data="$data_dir/members.dat"
    e2e_make_data "$data" "$1"
    shift
    printf '%s\r\n' "$@" >"$data_dir/members.ini"
    wl_own "$data" "$data_dir/members.ini"
}

# wl_advice: the body of the program's notice about the hot key (empty when none).
wl_advice() { wl_notifications | awk -F'\t' '$2 == "QuorixW HotKey" {print $3}'; }
wl_has_advice() { [[ -n "$(wl_advice)" ]]; }
# wl_take_advice: waits for that notice and dismisses it, so that only pick notices remain.
wl_take_advice() {
    e2e_poll "$E2E_TIMEOUT" "the notice about the hot key" wl_has_advice
    e2e_log "advice: $(wl_advice)"
    wl_run makoctl dismiss --all
}

# wl_copy TEXT: copies TEXT as a Wayland client would (wl-copy serves it until replaced).
wl_copy() {
    printf '%s' "$1" | wl_run wl-copy
}
# wl_offer TEXT TYPE=VALUE...: copies TEXT with extra types, as a password manager does
# (the wl_offer helper, WL_OFFER_BIN); it serves until replaced.
wl_offer() {
    [[ -x "$E2E_WORK/program/wl_offer" ]] || e2e_fail "WL_OFFER_BIN must name the wl_offer helper"
    wl_spawn "$E2E_ARTEFACTS/wl_offer.log" "$E2E_WORK/program/wl_offer" "$@"
    e2e_poll "$E2E_TIMEOUT" "the offer on the clipboard" wl_paste_is "$1"
}
wl_paste_is() { [[ "$(wl_paste)" == "$1" ]]; }
wl_paste() { wl_run timeout 5 wl-paste --no-newline 2>/dev/null; }

# wl_passes: the program's clipboard passes so far ("pass KIND LINES IDS..." lines).
wl_passes() { grep -a '^QuorixW pass ' "$E2E_PROG_LOG" 2>/dev/null | cut -d' ' -f3-; }
wl_passed() { wl_passes | grep -qx -- "$1"; }

# wl_notifications: mako's notifications as "id<TAB>summary<TAB>body" lines, newest first.
# Asked of mako on the bus (its ListNotifications, which makoctl 1.7 printed as JSON and
# makoctl 1.10 prints as text for people), run in the session as its user.
wl_notifications() {
    wl_run "$E2E_PYTHON" -c '
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
reply = bus.call_sync("org.freedesktop.Notifications", "/fr/emersion/Mako", "fr.emersion.Mako",
                      "ListNotifications", None, GLib.VariantType("(aa{sv})"),
                      Gio.DBusCallFlags.NONE, 5000, None)
for n in reply.unpack()[0]:
    print("%s\t%s\t%s" % (n.get("id", ""), n.get("summary", ""),
                          n.get("body", "").replace("\n", " ")))
'
}
