#!/usr/bin/env bash
# Closing the main window (by the window manager's close, then by the 終了 button) writes the settings beside the data file given on the command
# line, all keys in the save order, and leaves the data file alone (same bytes, same
# modification time) when nothing was picked or edited. A second run without changes
# writes the same settings again: the window placement does not creep.
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_program_dir

e2e_members_data 3
ini="$data_dir/members.ini"
data_sum="$(sha256sum <"$data")"
data_mtime="$(e2e_mtime "$data")"

run_and_close() {
    local how="$1"
    e2e_start "$data"
    local win
    win="$(e2e_wait_window '^QuorixWin')"
    e2e_poll "$E2E_TIMEOUT" "the caption to name the data file" \
        e2e_title_is "$win" "QuorixWin - members.dat"
    case "$how" in
    window) e2e_close "$win" ;;
    button) e2e_press "push button" "終了" ;;
    esac
    e2e_wait_exit
    e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status after closing"
}

check_settings() {
    [[ -f "$ini" ]] || e2e_fail "no settings file $ini"
    cp "$ini" "$E2E_ARTEFACTS/members.ini"
    local listing keys
    listing="$(e2e_ini_listing "$ini")"
    keys="$(cut -f1,2 <<<"$listing" | tr '\t' ' ')"
    e2e_assert_eq "Window Pos.Flags
Window Pos.Show
Window Pos.MaxX
Window Pos.MaxY
Window Pos.X
Window Pos.Y
Window Pos.XSize
Window Pos.YSize
Window Small
Window TaskTray
FileName Data
LastData IDList
Title memo1
Title memo2
Title memo3
Title memo4
Title memo5
Title memo6
Title memo7
HotKey ModFlag
HotKey DefKey" "$keys" "settings keys in the save order"

    local -A v
    local section key value
    while IFS=$'\t' read -r section key value; do
        v["$section.$key"]="$value"
    done <<<"$listing"
    for key in Flags Show MaxX MaxY X Y XSize YSize; do
        [[ "${v[Window.Pos.$key]}" =~ ^-?[0-9]+$ ]] ||
            e2e_fail "Pos.$key is no integer: ${v[Window.Pos.$key]}"
    done
    e2e_assert_eq 1 "${v[Window.Pos.Show]}" "Pos.Show without residency options"
    e2e_assert_eq 395 "$((${v[Window.Pos.XSize]} - ${v[Window.Pos.X]}))" "outer width (right - left)"
    e2e_assert_eq 330 "$((${v[Window.Pos.YSize]} - ${v[Window.Pos.Y]}))" "outer height (bottom - top)"
    e2e_assert_eq 0 "${v[Window.Small]}" "Small"
    e2e_assert_eq 0 "${v[Window.TaskTray]}" "TaskTray"
    e2e_assert_eq "｢$data｣" "${v[FileName.Data]}" "FileName Data"
    e2e_assert_eq -1 "${v[LastData.IDList]}" "LastData IDList (nothing selected)"
    local titles=(Memo1 Memo2 Memo3 Memo4 性別 住所 生年月日) i
    for i in 1 2 3 4 5 6 7; do
        e2e_assert_eq "｢${titles[i - 1]}｣" "${v[Title.memo$i]}" "Title memo$i"
    done
    e2e_assert_eq 0 "${v[HotKey.ModFlag]}" "HotKey ModFlag"
    e2e_assert_eq "｢A｣" "${v[HotKey.DefKey]}" "HotKey DefKey"
}

check_data_untouched() {
    e2e_assert_eq "$data_sum" "$(sha256sum <"$data")" "data file bytes"
    e2e_assert_eq "$data_mtime" "$(e2e_mtime "$data")" "data file modification time"
    e2e_assert_eq "members.dat
members.ini" "$(ls -A "$data_dir")" "data directory contents"
    e2e_assert_eq "QuorixW" "$(ls -A "$E2E_PROG_DIR")" "program directory contents"
}

run_and_close window
check_settings
check_data_untouched
first_ini="$(sha256sum <"$ini")"

run_and_close button
check_settings
check_data_untouched
e2e_assert_eq "$first_ini" "$(sha256sum <"$ini")" "settings after a second run without changes"
