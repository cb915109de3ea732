# End-to-end harness for QuorixW, sourced by every case script:
#
#   source "$(dirname "$0")/harness.sh"
#   e2e_setup                      # X server, window manager, tray, private HOME
#   e2e_program_dir                # temporary program directory holding QuorixW
#   e2e_start "$data_file"         # start the program with its arguments
#   win=$(e2e_wait_window '^QuorixWin')
#   e2e_wait_a11y label "some text" # texts of windows and controls (accessibility bus)
#   e2e_click "list item" ABC00001 # real clicks on controls found by role and caption
#   e2e_tab_to Tab "list [ＩＤリスト]" # keys until that control has the focus
#   e2e_close "$win"; e2e_wait_exit
#
# Every wait is bounded (E2E_TIMEOUT seconds, 20 by default) and polls; everything the
# harness starts is remembered by its process id (or process group) and ended on exit,
# nothing else. On failure a screenshot "failure.png" and a listing of the work directory
# are left in the artefacts folder.
#
# Environment:
#   QUORIXW_BIN     the built program (required)
#   QUORIXW_CLI     the built quorixw-cli (default: beside QUORIXW_BIN, as the build puts it)
#   E2E_ARTEFACTS   where screenshots and logs go (default: ./e2e-artefacts); each case
#                   writes into a folder named after its script
#   E2E_TIMEOUT     seconds for each wait (default 20)
#   E2E_A11Y=0      no accessibility bus (the e2e_*a11y*, e2e_press and e2e_click helpers
#                   then find nothing)
#   E2E_KEEP=1      keep the temporary directory for inspection

set -euo pipefail

E2E_HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
E2E_TIMEOUT="${E2E_TIMEOUT:-20}"
# Debian's interpreter: shims of per-user Python managers cost a second per call.
E2E_PYTHON="${E2E_PYTHON:-$(command -v /usr/bin/python3 || command -v python3)}"
E2E_PIDS=()     # started by us, ended in reverse order on exit
E2E_GROUPS=()   # process groups started by us (a leader and its helpers), ended on exit
E2E_WORK=""
E2E_PROG_PID=""

e2e_log() { printf '[e2e %s] %s\n' "$(date +%T.%3N)" "$*" >&2; }

e2e_fail() {
    e2e_log "FAIL: $*"
    e2e_screenshot "failure" >/dev/null 2>&1 || true
    exit 1
}

# e2e_poll TIMEOUT DESCRIPTION COMMAND...: runs COMMAND every 50 ms until it succeeds;
# fails the case after TIMEOUT seconds.
e2e_poll() {
    local timeout="$1" what="$2"
    shift 2
    local deadline=$((SECONDS + timeout))
    until "$@" >/dev/null 2>&1; do
        if ((SECONDS >= deadline)); then
            e2e_fail "timed out after ${timeout}s waiting for: $what"
        fi
        sleep 0.05
    done
}

# e2e_hold SECONDS DESCRIPTION COMMAND...: runs COMMAND every 50 ms for SECONDS and fails
# the case the first time it does not succeed: a negative check ("nothing appeared") holds
# over a while, not at one instant.
e2e_hold() {
    local seconds="$1" what="$2"
    shift 2
    local end=$(($(date +%s%N) + seconds * 1000000000))
    while :; do
        "$@" >/dev/null 2>&1 || e2e_fail "no longer true: $what"
        (($(date +%s%N) < end)) || return 0
        sleep 0.05
    done
}

# Ends one of our processes: TERM, then KILL if it has not gone within two seconds.
e2e_end_pid() {
    local pid="$1" i
    kill -0 "$pid" 2>/dev/null || return 0
    kill -TERM "$pid" 2>/dev/null || true
    for ((i = 0; i < 40; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

e2e_teardown() {
    local rc=$?
    local i
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        e2e_end_pid "${E2E_PIDS[i]}"
    done
    for ((i = ${#E2E_GROUPS[@]} - 1; i >= 0; i--)); do
        kill -TERM -- "-${E2E_GROUPS[i]}" 2>/dev/null || true
        wait "${E2E_GROUPS[i]}" 2>/dev/null || true
    done
    if [[ -n "$E2E_WORK" && -d "$E2E_WORK" ]]; then
        if ((rc != 0)); then
            (cd "$E2E_WORK" && find . -path ./runtime -prune -o -printf '%M %10s %TT %p\n') \
                >"$E2E_ARTEFACTS/work-listing.txt" 2>/dev/null || true
        fi
        if [[ "${E2E_KEEP:-0}" == 1 ]]; then
            e2e_log "work directory kept: $E2E_WORK"
        else
            # What a session's service mounted in the work folder goes first: the document
            # portal, started by the bus for a portal call, mounts its FUSE file system at
            # the runtime folder's doc/.
            local _dev mnt _rest
            while read -r _dev mnt _rest; do
                [[ "$mnt" == "$E2E_WORK"/* ]] && umount -l "$mnt" 2>/dev/null
            done </proc/self/mounts || true
            rm -rf "$E2E_WORK" || e2e_log "could not remove the work folder $E2E_WORK"
        fi
    fi
    exit $rc
}

# Starts a background command and remembers its process id in E2E_LAST_PID.
e2e_spawn() {
    local log="$1"
    shift
    "$@" >>"$log" 2>&1 &
    E2E_LAST_PID=$!
    E2E_PIDS+=("$E2E_LAST_PID")
}

# Sets up everything but the program: a work directory with a private HOME and XDG
# directories, Xvfb on a free display (the server picks it and tells us), a private session
# bus, openbox and tint2 (for the tray).
e2e_setup() {
    : "${QUORIXW_BIN:?QUORIXW_BIN must name the built QuorixW program}"
    [[ -x "$QUORIXW_BIN" ]] || e2e_fail "no program at $QUORIXW_BIN"
    QUORIXW_CLI="${QUORIXW_CLI:-$(dirname "$QUORIXW_BIN")/quorixw-cli}"
    local case_name
    case_name="$(basename "$0" .sh)"
    E2E_ARTEFACTS="${E2E_ARTEFACTS:-$PWD/e2e-artefacts}/$case_name"
    mkdir -p "$E2E_ARTEFACTS"
    rm -f "$E2E_ARTEFACTS"/*.png "$E2E_ARTEFACTS"/*.log

    E2E_WORK="$(mktemp -d "${TMPDIR:-/tmp}/quorixw-e2e.XXXXXX")"
    trap e2e_teardown EXIT
    trap 'exit 130' INT TERM

    export HOME="$E2E_WORK/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
    export XDG_CACHE_HOME="$HOME/.cache" XDG_STATE_HOME="$HOME/.local/state"
    export XDG_RUNTIME_DIR="$E2E_WORK/runtime"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export LANG=C.UTF-8 LC_ALL=C.UTF-8
    unset SESSION_MANAGER XDG_SESSION_TYPE WAYLAND_DISPLAY

    # The X server chooses the first free display itself and writes its number once it
    # accepts connections, so parallel cases and other servers never collide.
    local display_file="$E2E_WORK/display"
    : >"$display_file"
    e2e_spawn "$E2E_ARTEFACTS/xvfb.log" Xvfb -displayfd 3 -screen 0 1280x1024x24 \
        -nolisten tcp -noreset 3>"$display_file"
    e2e_poll "$E2E_TIMEOUT" "Xvfb to report its display" grep -q '^[0-9]' "$display_file"
    local display
    display="$(head -n1 "$display_file")"
    export DISPLAY=":$display"
    e2e_log "Xvfb on $DISPLAY"

    # A private session bus: nothing reaches the user's bus, and no bus is autolaunched
    # behind our back.
    if command -v dbus-daemon >/dev/null; then
        local addr_file="$E2E_WORK/bus-address"
        e2e_spawn "$E2E_ARTEFACTS/dbus.log" dbus-daemon --session --nofork \
            --address="unix:path=$XDG_RUNTIME_DIR/bus" --print-address=3 3>"$addr_file"
        e2e_poll "$E2E_TIMEOUT" "session bus" test -s "$addr_file"
        DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$addr_file")"
        export DBUS_SESSION_BUS_ADDRESS
    else
        export DBUS_SESSION_BUS_ADDRESS="disabled:"
    fi

    # The accessibility bus: through it the cases read the texts of the program's windows
    # (message boxes included). It runs as a process group of its own (launcher, bus,
    # registry), ended as a whole.
    if [[ "${E2E_A11Y:-1}" == 1 && -x /usr/libexec/at-spi-bus-launcher ]]; then
        setsid /usr/libexec/at-spi-bus-launcher --launch-immediately \
            >>"$E2E_ARTEFACTS/at-spi.log" 2>&1 &
        E2E_GROUPS+=($!)
        e2e_poll "$E2E_TIMEOUT" "the accessibility bus" dbus-send --session --print-reply \
            --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress
        export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    fi

    e2e_spawn "$E2E_ARTEFACTS/openbox.log" openbox --sm-disable
    e2e_poll "$E2E_TIMEOUT" "openbox" e2e_wm_running
    e2e_spawn "$E2E_ARTEFACTS/tint2.log" tint2 -c "$E2E_HERE/tint2rc"
    e2e_poll "$E2E_TIMEOUT" "tint2 tray" e2e_tray_running
}

e2e_wm_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# The tray is up when some client owns the system-tray selection of screen 0.
e2e_tray_running() {
    "$E2E_PYTHON" "$E2E_HERE/e2e_tools.py" selection-owner _NET_SYSTEM_TRAY_S0
}

# Makes the temporary program directory: a copy (hard link when possible) of the program,
# so that its own directory, and with it the place of its default files, is ours.
e2e_program_dir() {
    E2E_PROG_DIR="$E2E_WORK/program"
    mkdir -p "$E2E_PROG_DIR"
    E2E_PROG="$E2E_PROG_DIR/QuorixW"
    ln "$QUORIXW_BIN" "$E2E_PROG" 2>/dev/null || cp "$QUORIXW_BIN" "$E2E_PROG"
}

# e2e_start ARGS...: starts the program (arguments passed as they are, never through a
# shell). Sets E2E_PROG_PID. The program's output goes to program.log in the artefacts.
e2e_start() {
    [[ -n "${E2E_PROG:-}" ]] || e2e_program_dir
    local shown=""
    (($#)) && shown="$(printf ' %q' "$@")"
    e2e_log "start: QuorixW$shown"
    E2E_PROG_LOG="$E2E_ARTEFACTS/program.log"
    # The program's trace (its watch and window system, every pass) stays in the log.
    (cd "$E2E_WORK" && QT_QPA_PLATFORM=xcb QUORIX_TRACE_PICK=1 exec "$E2E_PROG" "$@") \
        >>"$E2E_PROG_LOG" 2>&1 &
    E2E_PROG_PID=$!
    E2E_PIDS+=("$E2E_PROG_PID")
}

e2e_running() { kill -0 "$E2E_PROG_PID" 2>/dev/null; }

# e2e_wait_exit [TIMEOUT]: waits for the program to end; its exit status in E2E_EXIT_CODE.
e2e_wait_exit() {
    local timeout="${1:-$E2E_TIMEOUT}"
    e2e_poll "$timeout" "the program to end" e2e_not_running
    E2E_EXIT_CODE=0
    wait "$E2E_PROG_PID" || E2E_EXIT_CODE=$?
}
e2e_not_running() { ! e2e_running; }

# e2e_find_window REGEX: the first visible top-level window of the program whose title
# matches REGEX (extended regular expression), or nothing.
e2e_find_window() {
    { xdotool search --all --onlyvisible --pid "$E2E_PROG_PID" --name "$1" 2>/dev/null || true; } |
        head -n1
}

# e2e_wait_window REGEX [TIMEOUT]: prints the id of the program's visible window whose
# title matches; fails the case when the program ends first or the time is up.
e2e_wait_window() {
    local regex="$1" timeout="${2:-$E2E_TIMEOUT}"
    local deadline=$((SECONDS + timeout)) win=""
    while :; do
        win="$(e2e_find_window "$regex")"
        [[ -n "$win" ]] && break
        e2e_running || e2e_fail "the program ended before a window titled /$regex/ appeared"
        ((SECONDS < deadline)) || e2e_fail "no window titled /$regex/ within ${timeout}s"
        sleep 0.05
    done
    echo "$win"
}

# e2e_title WINDOW: the window's title as UTF-8 (EWMH name, else the ICCCM name).
e2e_title() {
    "$E2E_PYTHON" "$E2E_HERE/e2e_tools.py" title "$1"
}

# e2e_geometry WINDOW: "x y width height" of the window's frame as the window manager
# placed it (outer size, frame included).
e2e_geometry() {
    "$E2E_PYTHON" "$E2E_HERE/e2e_tools.py" frame-geometry "$1"
}

# e2e_close WINDOW: asks the window to close through the window manager (_NET_CLOSE_WINDOW),
# as the close box in the title bar does.
e2e_close() { wmctrl -i -c "$1"; }

e2e_activate() {
    timeout "$E2E_TIMEOUT" xdotool windowactivate --sync "$1" >/dev/null 2>&1 ||
        xdotool windowfocus "$1" >/dev/null 2>&1 || true
}

# e2e_key WINDOW KEY...: activates the window and types the keys (xdotool key names).
e2e_key() {
    local win="$1"
    shift
    e2e_activate "$win"
    xdotool key --clearmodifiers "$@"
}

# Clipboard (the CLIPBOARD selection). e2e_clip_set keeps an xclip of ours serving the
# text until someone else takes the selection; e2e_clip_get prints the current text.
e2e_clip_set() {
    local file="$E2E_WORK/clip.$RANDOM"
    printf '%s' "$1" >"$file"
    e2e_spawn "$E2E_ARTEFACTS/xclip.log" xclip -quiet -selection clipboard -i "$file"
    e2e_poll "$E2E_TIMEOUT" "xclip to own the clipboard" e2e_clip_is "$1"
}
e2e_clip_get() { timeout 5 xclip -selection clipboard -o 2>/dev/null; }
e2e_clip_is() { [[ "$(e2e_clip_get)" == "$1" ]]; }

# e2e_screenshot NAME [WINDOW]: saves NAME.png (the whole screen, or one window) into the
# artefacts folder and prints its path.
e2e_screenshot() {
    local name="$1" win="${2:-root}" out="$E2E_ARTEFACTS/$1.png"
    timeout 15 import -window "$win" "$out"
    echo "$out"
}

# e2e_members_data COUNT: makes $E2E_WORK/data/members.dat with COUNT records and sets
# data_dir and data to its folder and path.
e2e_members_data() {
    data_dir="$E2E_WORK/data"
    mkdir -p "$data_dir"
    data="$data_dir/members.dat"
    e2e_make_data "$data" "$1"
}

# e2e_make_data FILE [COUNT]: writes a data file with a "v1.22" header and COUNT records
# (IDs ABC00000, ABC00001, ...; handles and memos filled in).
e2e_make_data() {
    "$E2E_PYTHON" "$E2E_HERE/e2e_tools.py" make-data "$1" "${2:-0}"
}

# e2e_mtime FILE: modification time in nanoseconds.
e2e_mtime() { stat -c '%.9Y' "$1"; }

e2e_assert_eq() {
    local expected="$1" actual="$2" what="$3"
    [[ "$expected" == "$actual" ]] ||
        e2e_fail "$what: expected [$expected], got [$actual]"
}

# Window states as the window manager keeps them (_NET_WM_STATE).
e2e_minimised() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_HIDDEN; }
e2e_shown_normal() {
    xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Normal' && ! e2e_minimised "$1"
}

e2e_title_is() { [[ "$(e2e_title "$1")" == "$2" ]]; }
e2e_clip_contains() { [[ "$(e2e_clip_get)" == *"$1"* ]]; }

# e2e_ini_listing FILE: the settings file as "section<TAB>key<TAB>value" lines in file
# order, values decoded from CP932 (so a file in another encoding shows up as garbage).
e2e_ini_listing() { "$E2E_PYTHON" "$E2E_HERE/e2e_tools.py" ini-sections "$1"; }

# Texts of the program's windows, read through the accessibility bus.
# e2e_a11y_dump: the program's objects as "role [name]" lines, indented by depth.
# e2e_wait_a11y ROLE NAME [TIMEOUT]: waits until an object of that role and name exists
# (for example: label "the message text", alert "ｴﾗｰ", push button "OK").
e2e_a11y_dump() { "$E2E_PYTHON" "$E2E_HERE/e2e_tools.py" a11y-dump "$E2E_PROG_PID"; }
e2e_a11y_find() { "$E2E_PYTHON" "$E2E_HERE/e2e_tools.py" a11y-find "$E2E_PROG_PID" "$1" "$2"; }
e2e_wait_a11y() {
    local role="$1" name="$2" timeout="${3:-$E2E_TIMEOUT}"
    local deadline=$((SECONDS + timeout))
    until e2e_a11y_find "$role" "$name"; do
        if ((SECONDS >= deadline)); then
            e2e_a11y_dump >"$E2E_ARTEFACTS/a11y-tree.txt" 2>&1 || true
            e2e_fail "no $role [$name] within ${timeout}s (tree in a11y-tree.txt)"
        fi
        sleep 0.1
    done
}

# e2e_focus: "role [name]" of the program's object that has the keyboard focus (empty: none).
e2e_focus() { "$E2E_PYTHON" "$E2E_HERE/e2e_tools.py" a11y-focus "$E2E_PROG_PID" || true; }
# e2e_tab_to KEY "ROLE [NAME]": presses KEY (Tab or shift+Tab) in the focused window until
# that object has the focus, each press waited for; fails when 40 presses do not reach it.
e2e_tab_to() {
    local key="$1" want="$2" now i
    for ((i = 0; i < 40; i++)); do
        now="$(e2e_focus)"
        [[ "$now" == "$want" ]] && return 0
        xdotool key --clearmodifiers "$key"
        e2e_poll "$E2E_TIMEOUT" "the focus to leave $now" eval '[[ "$(e2e_focus)" != "$now" ]]'
    done
    e2e_fail "$key does not reach $want (last: $now)"
}

# e2e_press ROLE NAME: presses the program's control of that role and accessible name (its
# caption), as a click would.
e2e_press() {
    "$E2E_PYTHON" "$E2E_HERE/e2e_tools.py" a11y-press "$E2E_PROG_PID" "$1" "$2" ||
        e2e_fail "could not press $1 [$2]"
}

# e2e_dump_data FILE: the data file's records, one line each, fields separated by TABs.
e2e_dump_data() { "$E2E_PYTHON" "$E2E_HERE/e2e_tools.py" dump-data "$1"; }

# e2e_click ROLE NAME: a real mouse click (xdotool) on the centre of the program's object
# of that role and accessible name.
e2e_click() {
    local at
    at="$("$E2E_PYTHON" "$E2E_HERE/e2e_tools.py" a11y-centre "$E2E_PROG_PID" "$1" "$2")" ||
        e2e_fail "no $1 [$2] to click"
    # shellcheck disable=SC2086
    xdotool mousemove --sync $at click 1
}

# e2e_start_members: starts the program on the members' data ($data, e2e_members_data) and
# waits for its main window (its id in E2E_WIN) to list the first member.
e2e_start_members() {
    e2e_start "$data"
    E2E_WIN="$(e2e_wait_window '^QuorixWin')"
    e2e_wait_a11y "list item" "ABC00001"
}

# e2e_manual_entry ID: registers ID by hand up to the entry dialog (the tool-bar button, the
# ID typed into the input box), leaving that dialog (its id in E2E_ENTRY) active for the
# handle and memos.
e2e_manual_entry() {
    e2e_click "push button" "登録"
    local box
    box="$(e2e_wait_window '^ﾏﾆｭｱﾙ登録')"
    e2e_activate "$box"
    xdotool type --delay 30 "$1"
    xdotool key Return
    E2E_ENTRY="$(e2e_wait_window '^情報入力')"
    e2e_activate "$E2E_ENTRY"
}
