#!/usr/bin/env bash
# The first start of an installed program: its data folder ($XDG_DATA_HOME/QuorixW/) is
# made by that start, and the default data file (IDHANDLE.DAT) is made there empty, without
# the error of a missing data file; the next start opens it. A build run from a folder the
# user can write does the same in its own folder. Once the settings name the default file
# (the first close writes them), a missing default file is reported as always.
source "$(dirname "$0")/harness.sh"
e2e_setup

# Installed: <prefix>/bin/QuorixW with the desktop entry in <prefix>/share/applications/.
prefix="$E2E_WORK/prefix"
mkdir -p "$prefix/bin" "$prefix/share/applications"
E2E_PROG_DIR="$prefix/bin"
E2E_PROG="$prefix/bin/QuorixW"
ln "$QUORIXW_BIN" "$E2E_PROG" 2>/dev/null || cp "$QUORIXW_BIN" "$E2E_PROG"
printf '%s\n' "[Desktop Entry]" "Type=Application" "Name=QuorixW" "Exec=QuorixW" \
    >"$prefix/share/applications/org.quorixw.QuorixW.desktop"
folder="$XDG_DATA_HOME/QuorixW"
[[ ! -e "$folder" ]] || e2e_fail "the data folder is there before the first start"

no_error_box() { [[ -z "$(e2e_find_window '^ｴﾗｰ$')" ]]; }
# start_and_close: a start that opens the default data file without any box, then a close.
start_and_close() {
    e2e_start
    local win
    win="$(e2e_wait_window '^QuorixWin - IDHANDLE.DAT$')"
    e2e_hold 1 "no error box at the start" no_error_box
    e2e_screenshot "$1" >/dev/null
    e2e_close "$win"
    e2e_wait_exit
    e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status"
}

start_and_close first
[[ -f "$folder/IDHANDLE.DAT" ]] || e2e_fail "no data file in $folder: $(ls -A "$folder")"
e2e_assert_eq 1 "$(e2e_dump_data "$folder/IDHANDLE.DAT" | wc -l)" "the new file's header and no record"
e2e_assert_eq "QuorixW" "$(ls -A "$prefix/bin")" "the program's folder (nothing written beside it)"
start_and_close second

# A build run from its own folder, which the user can write: the same first start there.
installed_prog="$E2E_PROG" installed_dir="$E2E_PROG_DIR"
e2e_program_dir
start_and_close build-first
[[ -f "$E2E_PROG_DIR/IDHANDLE.DAT" ]] || e2e_fail "no data file in $E2E_PROG_DIR: $(ls -A "$E2E_PROG_DIR")"
e2e_assert_eq 1 "$(e2e_dump_data "$E2E_PROG_DIR/IDHANDLE.DAT" | wc -l)" "the build folder's new file"
e2e_assert_eq "IDHANDLE.DAT
QuorixW
QuorixW.ini" "$(ls -A "$E2E_PROG_DIR" | LC_ALL=C sort)" "the build folder after the first start"
start_and_close build-second
E2E_PROG="$installed_prog" E2E_PROG_DIR="$installed_dir"

# The settings name the default file now, and it is gone: the missing file is said as always.
rm "$folder/IDHANDLE.DAT"
e2e_start
e2e_wait_window '^ｴﾗｰ$' >/dev/null
e2e_wait_a11y label "ﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙ[$folder/IDHANDLE.DAT]がありません。"
[[ ! -e "$folder/IDHANDLE.DAT" ]] || e2e_fail "the file was made in a folder that was there"
