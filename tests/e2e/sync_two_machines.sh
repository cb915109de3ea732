#!/usr/bin/env bash
# Two machines share the data file's folder through a real sync engine (Debian's syncthing,
# two instances talking over 127.0.0.1 only: no discovery, relays, NAT, upgrades or
# reports). While the sync is paused, each machine's program registers a different new ID
# from a copied text and saves on close; both versions of the file then differ from the
# last synced one, and the sync engine, once resumed, keeps the newer one and leaves the
# other as a conflict copy beside it. Machine A's program runs meanwhile: it merges the
# conflict copy into the data file (through the locked save) and moves it into the backup
# folder. At the end both data files hold every record, no conflict copy of the data file
# is left outside the backup folders, and machine B's program lists both new IDs. Two more
# rounds on the same machines then write through quorixw-cli on each side: a record deleted
# on A stays deleted, and A's later save of a memo stays beside B's change of another memo
# of the same record, without a conflict.
#
# Each program has its own program folder, home, XDG folders and runtime folder (the
# program runs once per user: its lock and socket live in the runtime folder). Both share
# one X server, so the clipboard is cleared of IDs before a program starts.
#
# Syncthing runs as the caller (root in CI: it warns, and runs), from its own binary, with
# its configuration, keys and database in the work directory.
source "$(dirname "$0")/harness.sh"
command -v syncthing >/dev/null || e2e_fail "syncthing is not installed (scripts/install-deps.sh --test)"
command -v curl >/dev/null || e2e_fail "curl is not installed (scripts/install-deps.sh --test)"
case_start=$(date +%s%N)
e2e_setup

# A free TCP port on 127.0.0.1 (the kernel's choice; released before syncthing binds it).
free_port() {
    "$E2E_PYTHON" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# st_generate SIDE: keys and a first configuration in $E2E_WORK/st-SIDE; sets ST_ID_SIDE,
# ST_KEY_SIDE (REST API key), ST_GUI_SIDE and ST_PORT_SIDE.
st_generate() {
    local side="$1" home="$E2E_WORK/st-$1"
    mkdir -p "$home"
    env -i HOME="$home" PATH=/usr/bin:/bin syncthing generate --home "$home" \
        --no-default-folder >>"$E2E_ARTEFACTS/syncthing-$side.log" 2>&1 ||
        e2e_fail "syncthing generate failed for $side"
    local id key
    id="$(sed -n 's/.*<device id="\([A-Z0-9-]*\)".*/\1/p' "$home/config.xml" | head -n1)"
    key="$(sed -n 's/.*<apikey>\(.*\)<\/apikey>.*/\1/p' "$home/config.xml" | head -n1)"
    [[ -n "$id" && -n "$key" ]] || e2e_fail "no device id or API key in $side's config"
    printf -v "ST_ID_$side" %s "$id"
    printf -v "ST_KEY_$side" %s "$key"
    printf -v "ST_GUI_$side" %s "$(free_port)"
    printf -v "ST_PORT_$side" %s "$(free_port)"
}

# st_configure SIDE OTHER FOLDER: rewrites SIDE's configuration: REST on 127.0.0.1 only, the
# sync protocol on 127.0.0.1 only, nothing announced, relayed, mapped, reported or upgraded;
# OTHER as a device at its explicit address; FOLDER shared with it, watched with a short
# delay and rescanned often.
st_configure() {
    local side="$1" other="$2" folder="$3"
    local id_var="ST_ID_$side" oid_var="ST_ID_$other" gui_var="ST_GUI_$side"
    local port_var="ST_PORT_$side" oport_var="ST_PORT_$other"
    "$E2E_PYTHON" - "$E2E_WORK/st-$side/config.xml" "${!id_var}" "${!oid_var}" "${!gui_var}" \
        "${!port_var}" "${!oport_var}" "$folder" <<'PY' || e2e_fail "could not configure $side"
import sys
import xml.etree.ElementTree as ET
path, me, other, gui, port, oport, folder = sys.argv[1:]
tree = ET.parse(path)
root = tree.getroot()
def set_text(parent, tag, text):
    el = parent.find(tag)
    if el is None:
        el = ET.SubElement(parent, tag)
    el.text = text
root.find("gui").find("address").text = "127.0.0.1:" + gui
opts = root.find("options")
for tag, text in {
    "listenAddress": "tcp://127.0.0.1:" + port,
    "globalAnnounceEnabled": "false",
    "localAnnounceEnabled": "false",
    "relaysEnabled": "false",
    "natEnabled": "false",
    "startBrowser": "false",
    "urAccepted": "-1",
    "urSeen": "3",
    "autoUpgradeIntervalH": "0",
    "crashReportingEnabled": "false",
    "announceLANAddresses": "false",
    "reconnectionIntervalS": "1",
    "stunServer": "",
    "globalAnnounceServer": "",
    "setLowPriority": "false",
}.items():
    set_text(opts, tag, text)
dev = ET.SubElement(root, "device", id=other, name="other", compression="metadata",
                    introducer="false", skipIntroductionRemovals="false", introducedBy="")
ET.SubElement(dev, "address").text = "tcp://127.0.0.1:" + oport
ET.SubElement(dev, "paused").text = "false"
ET.SubElement(dev, "autoAcceptFolders").text = "false"
f = ET.Element("folder", id="quorixw-data", label="data", path=folder, type="sendreceive",
               rescanIntervalS="5", fsWatcherEnabled="true", fsWatcherDelayS="1",
               ignorePerms="false", autoNormalize="true")
ET.SubElement(f, "filesystemType").text = "basic"
for d in (me, other):
    ET.SubElement(f, "device", id=d, introducedBy="")
ET.SubElement(f, "minDiskFree", unit="%").text = "0"
ET.SubElement(f, "markerName").text = ".stfolder"
ET.SubElement(f, "maxConflicts").text = "10"
# Before the first device, as syncthing writes it.
first = list(root).index(root.find("device"))
root.insert(first, f)
tree.write(path)
PY
}

st_start() {
    local side="$1" home="$E2E_WORK/st-$1"
    e2e_spawn "$E2E_ARTEFACTS/syncthing-$side.log" env -i HOME="$home" \
        PATH=/usr/bin:/bin STNODEFAULTFOLDER=1 STNOUPGRADE=1 \
        syncthing serve --home "$home" --no-browser --no-restart --no-upgrade \
        --logflags=3
}

# st_rest SIDE METHOD PATH: a REST call to SIDE's syncthing; prints the answer.
st_rest() {
    local side="$1" method="$2" path="$3" key_var="ST_KEY_$1" gui_var="ST_GUI_$1"
    curl -sS --fail --max-time 10 -X "$method" -H "X-API-Key: ${!key_var}" \
        "http://127.0.0.1:${!gui_var}$path"
}
st_up() { st_rest "$1" GET /rest/system/ping | grep -q pong; }
# st_connected SIDE OTHER: SIDE's syncthing has a connection to OTHER.
st_connected() {
    local oid_var="ST_ID_$2"
    st_rest "$1" GET /rest/system/connections |
        "$E2E_PYTHON" -c 'import json, sys; sys.exit(0 if json.load(sys.stdin)["connections"][sys.argv[1]]["connected"] else 1)' \
            "${!oid_var}"
}
st_disconnected() { ! st_connected "$@"; }
# st_idle SIDE: the folder is idle (nothing to scan or pull) and nothing is needed.
st_idle() {
    st_rest "$1" GET /rest/db/status?folder=quorixw-data |
        "$E2E_PYTHON" -c 'import json, sys; s = json.load(sys.stdin); sys.exit(0 if s["state"] == "idle" and s["needTotalItems"] == 0 else 1)'
}

# Both folders, and the data file in machine A's.
dir_a="$E2E_WORK/sync-a"
dir_b="$E2E_WORK/sync-b"
mkdir -p "$dir_a" "$dir_b"
data_a="$dir_a/members.dat"
data_b="$dir_b/members.dat"
e2e_make_data "$data_a" 3

st_generate A
st_generate B
st_configure A B "$dir_a"
st_configure B A "$dir_b"
e2e_log "syncthing A: ${ST_ID_A:0:7} rest :$ST_GUI_A sync :$ST_PORT_A; B: ${ST_ID_B:0:7} rest :$ST_GUI_B sync :$ST_PORT_B"
st_start A
st_start B
e2e_poll 30 "syncthing A's REST API" st_up A
e2e_poll 30 "syncthing B's REST API" st_up B
e2e_poll 60 "the two syncthings to connect" st_connected A B

# The first sync: B receives A's data file.
e2e_poll 60 "machine B to receive the data file" cmp -s "$data_a" "$data_b"
e2e_poll 60 "A's folder to be idle" st_idle A
e2e_poll 60 "B's folder to be idle" st_idle B
e2e_log "first sync done after $((($(date +%s%N) - case_start) / 1000000)) ms"

# sync_pause: each side pauses the other device. sync_resume: each resumes it.
sync_pause() {
    st_rest A POST "/rest/system/pause?device=$ST_ID_B" >/dev/null || e2e_fail "could not pause on A"
    st_rest B POST "/rest/system/pause?device=$ST_ID_A" >/dev/null || e2e_fail "could not pause on B"
    e2e_poll 30 "A to drop the connection" st_disconnected A B
    e2e_poll 30 "B to drop the connection" st_disconnected B A
}
sync_resume() {
    st_rest A POST "/rest/system/resume?device=$ST_ID_B" >/dev/null || e2e_fail "could not resume on A"
    st_rest B POST "/rest/system/resume?device=$ST_ID_A" >/dev/null || e2e_fail "could not resume on B"
    e2e_poll 30 "the two syncthings to connect again" st_connected A B
}
# sync_scan: each side has seen its own change before the other's arrives.
sync_scan() {
    st_rest A POST /rest/db/scan?folder=quorixw-data >/dev/null || e2e_fail "scan on A failed"
    st_rest B POST /rest/db/scan?folder=quorixw-data >/dev/null || e2e_fail "scan on B failed"
}

sync_pause

# side_use SIDE: the environment of SIDE's program (its own program folder, home, XDG
# folders and runtime folder); made on first use.
side_use() {
    local side="$1" base="$E2E_WORK/machine-$1"
    if [[ ! -d "$base" ]]; then
        mkdir -p "$base/program" "$base/home/.config" "$base/home/.local/share" \
            "$base/home/.cache" "$base/home/.local/state"
        mkdir -m 700 "$base/runtime"
        ln "$QUORIXW_BIN" "$base/program/QuorixW" 2>/dev/null ||
            cp "$QUORIXW_BIN" "$base/program/QuorixW"
    fi
    export HOME="$base/home" XDG_RUNTIME_DIR="$base/runtime"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
    export XDG_CACHE_HOME="$HOME/.cache" XDG_STATE_HOME="$HOME/.local/state"
    E2E_PROG="$base/program/QuorixW"
}

# side_start SIDE FILE: starts SIDE's program on FILE (its output in program-SIDE.log) and
# waits for its main window (E2E_WIN) to list the first member. The clipboard holds no ID.
side_start() {
    local side="$1" file="$2"
    side_use "$side"
    e2e_clip_set "no member here"
    e2e_log "start machine $side: QuorixW $file"
    (cd "$E2E_WORK" && QT_QPA_PLATFORM=xcb exec "$E2E_PROG" "$file") \
        >>"$E2E_ARTEFACTS/program-$side.log" 2>&1 &
    E2E_PROG_PID=$!
    E2E_PIDS+=("$E2E_PROG_PID")
    E2E_WIN="$(e2e_wait_window '^QuorixWin')"
    e2e_wait_a11y "list item" "ABC00001"
}

# register_copied TEXT ID: copies TEXT (holding the new ID) and answers the new-ID question
# and the entry dialog with OK.
register_copied() {
    e2e_clip_set "$1"
    e2e_wait_a11y label "新規IDです。登録しますか？"
    e2e_press "push button" "OK"
    e2e_wait_a11y label "$2"
    e2e_press "push button" "OK"
    e2e_wait_a11y "list item" "$2"
}

# close_saving: closes the window and answers Yes to the edited-data question.
close_saving() {
    e2e_close "$E2E_WIN"
    e2e_wait_a11y label "ﾃﾞｰﾀが編集されています。　書き換えますか？"
    e2e_press "push button" "はい(Y)"
    e2e_wait_exit
    e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status after closing"
}

ids_of() { e2e_dump_data "$1" | cut -f1 | tail -n +2 | sort | tr '\n' ' '; }
want="ABC00000 ABC00001 ABC00002 QRS05678 XYZ01234 "

# While paused, A registers XYZ01234 and then B registers QRS05678; each saves on close.
side_start A "$data_a"
register_copied "新しい人 xyz01234 Taro です" XYZ01234
close_saving
e2e_assert_eq "ABC00000 ABC00001 ABC00002 XYZ01234 " "$(ids_of "$data_a")" "A's IDs after its save"
side_start B "$data_b"
register_copied "別の人 qrs05678 Hanako です" QRS05678
close_saving
e2e_assert_eq "ABC00000 ABC00001 ABC00002 QRS05678 " "$(ids_of "$data_b")" "B's IDs after its save"
# The sync engine keeps the newer file and makes the older one the conflict copy: B's start
# and registration took seconds, so B's file is the newer one by whole seconds.
(($(stat -c %Y "$data_b") > $(stat -c %Y "$data_a"))) ||
    e2e_fail "B's file is not newer than A's: $(stat -c %y "$data_a") / $(stat -c %y "$data_b")"
cp "$data_a" "$E2E_ARTEFACTS/paused-a.dat"
cp "$data_b" "$E2E_ARTEFACTS/paused-b.dat"

sync_scan

# A's program runs again; then the sync resumes.
side_start A "$data_a"
win_a="$E2E_WIN"
resume_at=$(date +%s%N)
sync_resume

# conflict_copies_outside DIR: the sync engine's conflict copies in DIR, outside backup
# folders. Not its partial downloads (.syncthing.NAME.tmp): one of a conflict copy that the
# other machine moved into the backup folder while it came stays until the engine's own
# clean-up, a day later.
conflict_copies_outside() {
    find "$1" -path '*.backup' -prune -o -name '.syncthing.*.tmp' -prune -o \
        -name '*.sync-conflict-*' -print
}
# A's window lists both new IDs; both files hold every record; no conflict copy is left
# outside the backup folders; both syncthings are idle.
settled() {
    [[ "$(ids_of "$data_a")" == "$want" && "$(ids_of "$data_b")" == "$want" ]] &&
        [[ -z "$(conflict_copies_outside "$dir_a")$(conflict_copies_outside "$dir_b")" ]] &&
        cmp -s "$data_a" "$data_b" && st_idle A && st_idle B
}
e2e_wait_a11y "list item" "QRS05678" 60
e2e_wait_a11y "list item" "XYZ01234" 5
e2e_log "A's window lists both IDs $((($(date +%s%N) - resume_at) / 1000000)) ms after the resume"
deadline=$((SECONDS + 90))
until settled; do
    if ((SECONDS >= deadline)); then
        {
            echo "A: $(ids_of "$data_a")"
            echo "B: $(ids_of "$data_b")"
            conflict_copies_outside "$dir_a"
            conflict_copies_outside "$dir_b"
            find "$dir_a" "$dir_b" -printf '%M %10s %TT %p\n'
        } >"$E2E_ARTEFACTS/unsettled.txt" 2>&1
        e2e_fail "the two machines did not settle within 90 s (see unsettled.txt)"
    fi
    sleep 0.2
done
e2e_log "both machines settled $((($(date +%s%N) - resume_at) / 1000000)) ms after the resume"

# A's window tells of the merge: A's own version came back as the conflict copy (B's file
# was the newer), bringing its one record into B's version; the copy went into the backup
# folder.
# The notice's lines follow its first in the dump of the window's texts.
told_merge() {
    e2e_a11y_dump >"$E2E_WORK/told"
    grep -qF "同期ｿﾌﾄの競合ｺﾋﾟｰをﾃﾞｰﾀﾌｧｲﾙ[$data_a]と合わせました。" "$E2E_WORK/told"
}
e2e_poll "$E2E_TIMEOUT" "A's window to tell of the merged conflict copy" told_merge
e2e_screenshot merged-a >/dev/null
grep -qF ".sync-conflict-" "$E2E_WORK/told" || e2e_fail "the notice names no conflict copy: $(cat "$E2E_WORK/told")"
grep -qF ": 追加 1, 変更 0, 削除 0" "$E2E_WORK/told" ||
    e2e_fail "the notice does not tell of one record added: $(cat "$E2E_WORK/told")"
grep -qF "→ $data_a.backup/members.sync-conflict-" "$E2E_WORK/told" ||
    e2e_fail "the notice does not name the copy's place among the backups: $(cat "$E2E_WORK/told")"
cp "$E2E_WORK/told" "$E2E_ARTEFACTS/notice-a11y.txt"
e2e_press "push button" "OK"
# The notice gone before anything else is asked of the window (a close that arrives while
# it is still up is the box's, not the window's).
notice_gone() { ! e2e_a11y_find "push button" "OK"; }
e2e_poll "$E2E_TIMEOUT" "the notice to close" notice_gone

# Where the conflict copy went: into a backup folder, on both sides.
copies="$(find "$dir_a" "$dir_b" -path '*.backup/*' -name 'members.sync-conflict-*.dat' | wc -l)"
((copies >= 1)) || e2e_fail "no conflict copy in a backup folder: the sync engine made none?"
e2e_log "conflict copies in the backup folders: $copies"
find "$dir_a" "$dir_b" -printf '%M %10s %TT %p\n' >"$E2E_ARTEFACTS/settled-listing.txt"

# The record each side registered keeps its handle.
e2e_dump_data "$data_b" >"$E2E_ARTEFACTS/after-b.txt"
e2e_assert_eq "Taro" "$(awk -F'\t' '$1 == "XYZ01234" { print $2 }' "$E2E_ARTEFACTS/after-b.txt")" \
    "A's record's handle on B"
e2e_assert_eq "Hanako" "$(awk -F'\t' '$1 == "QRS05678" { print $2 }' "$E2E_ARTEFACTS/after-b.txt")" \
    "B's record's handle on B"

# A closes without a question (nothing unsaved here); B's program lists both new IDs.
e2e_close "$win_a"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "A's exit status"
side_start B "$data_b"
e2e_wait_a11y "list item" "XYZ01234"
e2e_wait_a11y "list item" "QRS05678"
e2e_close "$E2E_WIN"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "B's exit status"
# No conflict copy of the data file came back. (The two closes each write the settings file
# when the window's place there is the other machine's; when both land within one sync, the
# sync engine may make a conflict copy of the settings file, which the next start moves
# into the backup folder.)
left="$(conflict_copies_outside "$dir_a")$(conflict_copies_outside "$dir_b")"
[[ "$left" != *.dat* ]] || e2e_fail "a conflict copy of the data file came back outside the backup folders: $left"
[[ -z "$left" ]] || e2e_log "settings conflict copies left for the next start: $left"

# Two more rounds on the same machines, each side writing through quorixw-cli as its own
# user (its own home and state folder: two writers, each with its own lineage records in the
# backup folder, which travels with the data file). A's program is closed while the sync is
# paused and starts again before the resume; it merges the conflict copy with the nearest
# version both sides were made from as the base: a record deleted on one side stays deleted,
# a field changed on one side only takes that side's value, and nothing is a conflict. In
# each round B writes last, in a later second, so that B's file is the newer one and A's
# version comes back to A as the conflict copy.

# cli SIDE COMMAND ARGS...: quorixw-cli COMMAND on SIDE's data file as SIDE's user; what it
# prints goes to the caller, what it tells to cli-SIDE.log.
cli() {
    local side="$1" command="$2" file_var="data_${1,,}"
    shift 2
    (side_use "$side" && exec "$QUORIXW_CLI" "$command" --data "${!file_var}" "$@") \
        2>>"$E2E_ARTEFACTS/cli-$side.log"
}
# cli_write SIDE COMMAND ARGS...: a writing command, logged with its output in cli-SIDE.log;
# fails the case when it fails.
cli_write() {
    printf '$ quorixw-cli%s\n' "$(printf ' %q' "${@:2}")" >>"$E2E_ARTEFACTS/cli-$1.log"
    cli "$@" >>"$E2E_ARTEFACTS/cli-$1.log" || e2e_fail "quorixw-cli $2 on $1 failed (cli-$1.log)"
}
# field_of SIDE ID N: field N (1 the ID, 2 the handle, 3-9 memo1-7) of ID as SIDE's
# quorixw-cli shows it; nothing when ID is not listed.
field_of() { { cli "$1" show "$2" 2>/dev/null || true; } | cut -f"$3"; }
# listed SIDE ID: SIDE's quorixw-cli lists ID.
listed() { cli "$1" list | cut -f1 | grep -qx "$2"; }

[[ -x "$QUORIXW_CLI" ]] || e2e_fail "no quorixw-cli at $QUORIXW_CLI"
# no_data_copies_outside: no conflict copy of the data file outside the backup folders on
# either machine (one of the settings file, made when both programs' closes wrote it within
# one sync, waits for a program's next start).
no_data_copies_outside() {
    [[ "$(conflict_copies_outside "$dir_a")$(conflict_copies_outside "$dir_b")" != *.dat* ]]
}
# in_step: both syncthings connected and idle, the two data files equal, no conflict copy of
# the data file outside the backup folders.
in_step() {
    st_connected A B && st_idle A && st_idle B && cmp -s "$data_a" "$data_b" &&
        no_data_copies_outside
}
# after_second SECONDS: the clock has passed the second SECONDS.
after_second() { (($(date +%s) > $1)); }

# offline_round NAME: while paused, NAME_a writes on A, then NAME_b on B in a later second;
# A's program starts and the sync resumes. Returns once A's program has told of the merged
# conflict copy (its notice in the artefacts as notice-NAME.txt and in $E2E_WORK/told), both
# machines hold the same data file, no conflict copy of it is left outside the backup
# folders and both syncthings are idle.
offline_round() {
    local name="$1"
    e2e_poll 90 "both machines in step before $name" in_step
    sync_pause
    e2e_log "$name: paused"
    "${name}_a"
    e2e_poll 5 "the clock to pass the second of A's last save" after_second "$(stat -c %Y "$data_a")"
    "${name}_b"
    (($(stat -c %Y "$data_b") > $(stat -c %Y "$data_a"))) ||
        e2e_fail "$name: B's file is not newer than A's: $(stat -c %y "$data_a") / $(stat -c %y "$data_b")"
    e2e_dump_data "$data_a" >"$E2E_ARTEFACTS/$name-paused-a.txt"
    e2e_dump_data "$data_b" >"$E2E_ARTEFACTS/$name-paused-b.txt"
    sync_scan
    side_start A "$data_a"
    local win="$E2E_WIN" at
    at=$(date +%s%N)
    sync_resume
    told_in_round() { told_merge || { cp "$E2E_WORK/told" "$E2E_ARTEFACTS/$name-a11y-last.txt"; false; }; }
    e2e_poll 90 "A's window to tell of the merged conflict copy ($name; its last texts in $name-a11y-last.txt)" \
        told_in_round
    e2e_log "$name: A told of the merge $((($(date +%s%N) - at) / 1000000)) ms after the resume"
    cp "$E2E_WORK/told" "$E2E_ARTEFACTS/notice-$name.txt"
    e2e_screenshot "merged-$name" >/dev/null
    local deadline=$((SECONDS + 90))
    until cmp -s "$data_a" "$data_b" && no_data_copies_outside && st_idle A && st_idle B; do
        if ((SECONDS >= deadline)); then
            {
                echo "== A"; e2e_dump_data "$data_a"
                echo "== B"; e2e_dump_data "$data_b"
                find "$dir_a" "$dir_b" -printf '%M %10s %TT %p\n'
            } >"$E2E_ARTEFACTS/$name-unsettled.txt" 2>&1
            e2e_fail "$name: the two machines did not settle within 90 s (see $name-unsettled.txt)"
        fi
        sleep 0.2
    done
    e2e_log "$name: both machines settled $((($(date +%s%N) - at) / 1000000)) ms after the resume"
    e2e_dump_data "$data_a" >"$E2E_ARTEFACTS/$name-after.txt"
    round_win="$win"
}
# round_end NAME COUNTS: A's notice of round NAME tells COUNTS ("追加 A, 変更 M, 削除 D") of
# the conflict copy and names no conflict; A's newest lineage record is its merge, made from
# two versions. The notice is closed, then A's program.
round_end() {
    local name="$1" counts="$2" writer lineage
    writer="$(cat "$E2E_WORK/machine-A/home/.local/state/QuorixW/writer-id")"
    lineage="$dir_a/members.dat.backup/members.dat.lineage.$writer"
    tail -n1 "$lineage" | cut -f2 | grep -qE '^[0-9a-f]{32},[0-9a-f]{32}$' ||
        e2e_fail "$name: A's newest lineage record names no two versions: $(tail -n1 "$lineage")"
    grep -qF ": $counts" "$E2E_WORK/told" ||
        e2e_fail "$name: the notice does not tell [$counts] (notice-$name.txt): $(cat "$E2E_WORK/told")"
    ! grep -qF "両方で違う変更" "$E2E_WORK/told" ||
        e2e_fail "$name: the merge names a conflict (notice-$name.txt): $(cat "$E2E_WORK/told")"
    e2e_press "push button" "OK"
    e2e_poll "$E2E_TIMEOUT" "the notice to close ($name)" notice_gone
    e2e_close "$round_win"
    e2e_wait_exit
    e2e_assert_eq 0 "$E2E_EXIT_CODE" "$name: A's exit status"
}

# A deletion does not come back: A deletes ABC00002, B writes a memo of QRS05678.
deletion_a() { cli_write A delete ABC00002; }
deletion_b() { cli_write B set QRS05678 memo4 "B's memo"; }
offline_round deletion
for side in A B; do
    ! listed "$side" ABC00002 || e2e_fail "the deleted ABC00002 came back on $side"
    e2e_assert_eq "B's memo" "$(field_of "$side" QRS05678 6)" "QRS05678's memo4 on $side"
    file_var="data_${side,,}"
    e2e_assert_eq "ABC00000 ABC00001 QRS05678 XYZ01234 " "$(ids_of "${!file_var}")" "IDs on $side"
done
# B's version is the data file, A's the conflict copy: the merge takes one record away.
round_end deletion "追加 0, 変更 0, 削除 1"

# A later save is not lost: A writes memo2 of ABC00000 twice ("A1", then "A2"), B writes its
# memo3.
later_a() {
    cli_write A set ABC00000 memo2 A1
    cli_write A set ABC00000 memo2 A2
}
later_b() { cli_write B set ABC00000 memo3 B3; }
offline_round later
for side in A B; do
    e2e_assert_eq "A2" "$(field_of "$side" ABC00000 4)" "ABC00000's memo2 on $side"
    e2e_assert_eq "B3" "$(field_of "$side" ABC00000 5)" "ABC00000's memo3 on $side"
    ! listed "$side" ABC00002 || e2e_fail "the deleted ABC00002 came back on $side"
done
# The merge brings A's memo2 into B's version of the record.
round_end later "追加 0, 変更 1, 削除 0"

# Two writers, each with its own lineage records, which both machines hold.
writer_a="$(cat "$E2E_WORK/machine-A/home/.local/state/QuorixW/writer-id")"
writer_b="$(cat "$E2E_WORK/machine-B/home/.local/state/QuorixW/writer-id")"
[[ -n "$writer_a" && "$writer_a" != "$writer_b" ]] ||
    e2e_fail "the two machines are not two writers: [$writer_a] / [$writer_b]"
for dir in "$dir_a" "$dir_b"; do
    for writer in "$writer_a" "$writer_b"; do
        [[ -s "$dir/members.dat.backup/members.dat.lineage.$writer" ]] ||
            e2e_fail "no lineage records of writer $writer in $dir/members.dat.backup"
    done
done
find "$dir_a" "$dir_b" -printf '%M %10s %TT %p\n' >"$E2E_ARTEFACTS/rounds-listing.txt"

e2e_log "the case took $((($(date +%s%N) - case_start) / 1000000)) ms"
