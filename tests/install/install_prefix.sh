#!/usr/bin/env bash
# Installs the built program into a temporary prefix with `cmake --install` and checks it as
# a desktop sees it: exactly the expected files, icons of the sizes their folders name, a
# valid desktop entry and AppStream metainfo, manual pages that render without warnings,
# quorixw-cli working from the prefix, and the installed QuorixW mapping its window on Xvfb
# with the class its desktop entry names. Installed, both programs keep their files in the
# per-user data folder, even for root, who could write into the prefix: nothing is ever
# written under the prefix.
#
# Environment (set by CTest): QUORIX_BUILD_DIR (the build folder), QUORIX_APP_ID,
# CMAKE_COMMAND, QUORIXW_BIN (the built program, for the harness's checks).
source "$(dirname "$0")/../e2e/harness.sh"
: "${QUORIX_BUILD_DIR:?}" "${QUORIX_APP_ID:?}"
CMAKE_COMMAND="${CMAKE_COMMAND:-cmake}"
e2e_setup

prefix="$E2E_WORK/prefix"
"$CMAKE_COMMAND" --install "$QUORIX_BUILD_DIR" --prefix "$prefix" >"$E2E_ARTEFACTS/install.log" ||
    e2e_fail "cmake --install failed (install.log)"

# Exactly these files, with these modes.
files_list="$(dirname "$0")/installed-files.txt"
actual="$(cd "$prefix" && find . ! -type d -printf '%m %P\n' | LC_ALL=C sort)"
wanted="$(grep -v '^#' "$files_list" | sed "s/@ID@/$QUORIX_APP_ID/" |
    LC_ALL=C sort)"
[[ "$actual" == "$wanted" ]] ||
    e2e_fail "installed files differ:"$'\n'"$(diff <(echo "$wanted") <(echo "$actual"))"
bad_dirs="$(find "$prefix" -type d ! -perm 755)"
[[ -z "$bad_dirs" ]] || e2e_fail "folders not 755: $bad_dirs"

# Each PNG icon is as large as its folder says; the scalable one is an SVG document.
mapfile -t icon_sizes < <(sed -n 's|.*/hicolor/\([0-9]*\)x[0-9]*/.*|\1|p' "$files_list")
((${#icon_sizes[@]} >= 6)) || e2e_fail "no icon sizes in $files_list"
for s in "${icon_sizes[@]}"; do
    png="$prefix/share/icons/hicolor/${s}x${s}/apps/$QUORIX_APP_ID.png"
    size="$("$E2E_PYTHON" -c 'import struct, sys
d = open(sys.argv[1], "rb").read(24)
assert d[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
print("%dx%d" % struct.unpack(">II", d[16:24]))' "$png")"
    e2e_assert_eq "${s}x${s}" "$size" "size of $png"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$QUORIX_APP_ID.svg" ||
    e2e_fail "the scalable icon is no SVG"

# The desktop entry and the metainfo pass their validators and point at what is installed.
desktop="$prefix/share/applications/$QUORIX_APP_ID.desktop"
out="$(desktop-file-validate "$desktop" 2>&1)" || e2e_fail "desktop-file-validate: $out"
[[ -z "$out" ]] || e2e_fail "desktop-file-validate: $out"
entry() { sed -n "s/^$1=//p" "$desktop"; }
e2e_assert_eq "QuorixW %f" "$(entry Exec)" "Exec"
e2e_assert_eq "$QUORIX_APP_ID" "$(entry Icon)" "Icon"
e2e_assert_eq "Utility;" "$(entry Categories)" "Categories"
[[ -n "$(entry 'Name\[ja\]')" && -n "$(entry Comment)" && -n "$(entry Keywords)" ]] ||
    e2e_fail "the desktop entry lacks a Japanese name, a comment or keywords"
metainfo="$prefix/share/metainfo/$QUORIX_APP_ID.metainfo.xml"
out="$(appstreamcli validate --no-net "$metainfo" 2>&1)" || e2e_fail "appstreamcli validate: $out"
grep -q "<launchable type=\"desktop-id\">$QUORIX_APP_ID.desktop</launchable>" "$metainfo" ||
    e2e_fail "the metainfo does not launch the installed desktop entry"

# The manual pages render without a warning and name their programs.
for page in QuorixW quorixw-cli; do
    file="$prefix/share/man/man1/$page.1.gz"
    text="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=all -l "$file" 2>"$E2E_WORK/man.err")" ||
        e2e_fail "man $page failed: $(cat "$E2E_WORK/man.err")"
    [[ ! -s "$E2E_WORK/man.err" ]] || e2e_fail "man $page warns: $(cat "$E2E_WORK/man.err")"
    grep -q "^ *$page - " <<<"$text" || e2e_fail "man $page has no NAME line for $page"
done

# quorixw-cli from the prefix: its help, and the default data file in the per-user folder.
help="$("$prefix/bin/quorixw-cli" --help)" || e2e_fail "quorixw-cli --help failed"
[[ "$help" == "usage: quorixw-cli "* ]] || e2e_fail "quorixw-cli --help printed: $help"
user_dir="$XDG_DATA_HOME/QuorixW"
mkdir -p "$user_dir"
e2e_make_data "$user_dir/IDHANDLE.DAT" 2
listed="$("$prefix/bin/quorixw-cli" list | cut -f1 | tr '\n' ' ')" ||
    e2e_fail "quorixw-cli list did not read the per-user data file"
e2e_assert_eq "ABC00000 ABC00001 " "$listed" "IDs listed by quorixw-cli from the prefix"

touch "$E2E_WORK/before-start"
sleep 0.01

# The installed QuorixW with a data file: its window is mapped, with the class that the
# desktop entry's StartupWMClass names (how a task bar ties the window to the entry), the
# program's icon, and a help window that finds its pages.
E2E_PROG="$prefix/bin/QuorixW"
e2e_members_data 3
e2e_start "$data"
win="$(e2e_wait_window '^QuorixWin')"
e2e_poll "$E2E_TIMEOUT" "the caption to name the data file" \
    e2e_title_is "$win" "QuorixWin - members.dat"
wm_class="$(xprop -id "$win" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\(.*\)", "\(.*\)"$/\2/p')"
e2e_assert_eq "$(entry StartupWMClass)" "$wm_class" "the window's class"
# The window carries the program's icon in every size, from the program's resources.
icons="$(xprop -id "$win" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')"
for s in 16 32 48 128; do
    [[ "$icons" == *"Icon ($s x $s)"* ]] || e2e_fail "no $s x $s window icon: $icons"
done
e2e_screenshot installed-window "$win" >/dev/null
# The help window shows its pages, which the program carries in its resources.
e2e_press "push button" "Help表示"
help_win="$(e2e_wait_window '^QuorixW ヘルプ$')"
e2e_screenshot installed-help "$help_win" >/dev/null
if grep -q 'No document for' "$E2E_PROG_LOG"; then
    e2e_fail "help pages missing: $(grep 'No document for' "$E2E_PROG_LOG" | head -3)"
fi
e2e_close "$win"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status"
[[ -s "$data_dir/members.ini" ]] || e2e_fail "no settings beside the data file"

# Without a data file it opens the default one in the per-user folder and keeps its
# settings there.
e2e_start
win="$(e2e_wait_window '^QuorixWin')"
e2e_poll "$E2E_TIMEOUT" "the caption to name the default data file" \
    e2e_title_is "$win" "QuorixWin - IDHANDLE.DAT"
e2e_close "$win"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status"
[[ -s "$user_dir/QuorixW.ini" ]] || e2e_fail "no settings in the per-user folder $user_dir"

written="$(find "$prefix" -newer "$E2E_WORK/before-start")"
[[ -z "$written" ]] || e2e_fail "written under the prefix: $written"
e2e_log "installed into $prefix and checked"
