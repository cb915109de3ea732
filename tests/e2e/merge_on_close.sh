#!/usr/bin/env bash
# Another machine's copy of the data file arrives while the program runs with unsaved
# edits: a second process writes it beside the file and renames it over the file, as sync
# tools do. It is merged in at once (its record shows in the list); closing and answering
# Yes to the edited-data question keeps both sides' records without another question about
# the file; the replaced file is kept as a backup.
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_program_dir

e2e_members_data 3

e2e_start_members
win="$E2E_WIN"
e2e_activate "$win"

# An edit here: a manual registration.
e2e_manual_entry "xyz98765"
xdotool type --delay 30 "here"
xdotool key Return
e2e_wait_a11y "list item" "XYZ98765"

# The other machine registered OTH00001: its file replaces this one by rename.
"$E2E_PYTHON" - "$E2E_HERE" "$data" <<'PY' || e2e_fail "could not replace the data file"
import os, sys
sys.path.insert(0, sys.argv[1])
import e2e_tools
path = sys.argv[2]
data = open(path, "rb").read()
stamp = b"2002/03/04 5:06:07"
rec = e2e_tools.record([b"OTH00001", b"there", b"", b"", b"", b"", b"", b"", b"", stamp, stamp])
tmp = os.path.join(os.path.dirname(path), ".sync-tmp")
with open(tmp, "wb") as f:
    f.write(data + rec)
    f.flush()
    os.fsync(f.fileno())
os.rename(tmp, path)
PY
cp "$data" "$E2E_WORK/theirs.dat"

# Merged on arrival: the other machine's record is listed beside this side's edit.
e2e_wait_a11y "list item" "OTH00001"
e2e_screenshot merged-on-arrival >/dev/null

e2e_activate "$win"
e2e_close "$win"
e2e_wait_a11y label "ﾃﾞｰﾀが編集されています。　書き換えますか？"
xdotool key Return
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status after closing"

e2e_dump_data "$data" >"$E2E_ARTEFACTS/after.txt"
e2e_assert_eq "v1.22
ABC00000
ABC00001
ABC00002
OTH00001
XYZ98765" "$(cut -f1 "$E2E_ARTEFACTS/after.txt")" "IDs after the merge"
e2e_assert_eq "there" "$(awk -F'\t' '$1 == "OTH00001" { print $2 }' "$E2E_ARTEFACTS/after.txt")" \
    "their record's handle"
e2e_assert_eq "here" "$(awk -F'\t' '$1 == "XYZ98765" { print $2 }' "$E2E_ARTEFACTS/after.txt")" \
    "our record's handle"
# (The folder also holds this machine's lineage records: members.dat.lineage.WRITER.)
backups=("$data.backup"/members.dat.[0-9]*)
e2e_assert_eq 1 "${#backups[@]}" "backups kept"
cmp -s "${backups[0]}" "$E2E_WORK/theirs.dat" || e2e_fail "the backup is not the replaced file"
