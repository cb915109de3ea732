#!/usr/bin/env bash
# Start-up with a data file that cannot be read whole: the loader's message appears, the
# program runs on with what was read, and closing leaves the file as it was.
#  - no parameter, and the settings name the default IDHANDLE.DAT in the program directory,
#    which is not there (without settings naming it, a first start makes it: first_start.sh);
#  - an empty file (0 bytes), which is said to be empty and left so;
#  - a foreign file (its header "V1.22" does not begin with a small "v");
#  - a file cut inside its fourth record (three whole records are kept).
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_program_dir
data_dir="$E2E_WORK/data"
mkdir -p "$data_dir"

listed_is() { [[ "$(e2e_a11y_dump | grep -c 'list item \[ABC' || true)" == "$1" ]]; }

# run_case MESSAGE CAPTION ITEMS ARGS...: starts the program, expects the error box with
# MESSAGE, then the main window with CAPTION listing ITEMS IDs; closes it.
run_case() {
    local message="$1" caption="$2" items="$3"
    shift 3
    e2e_start "$@"
    local box win
    box="$(e2e_wait_window '^ｴﾗｰ$')"
    e2e_wait_a11y label "$message"
    e2e_key "$box" Return
    win="$(e2e_wait_window '^QuorixWin')"
    e2e_poll "$E2E_TIMEOUT" "caption [$caption]" e2e_title_is "$win" "$caption"
    # The list fills in after the window appears: wait for the count, then see it stay.
    e2e_poll "$E2E_TIMEOUT" "$items IDs listed" listed_is "$items"
    e2e_hold 1 "$items IDs listed" listed_is "$items"
    e2e_close "$win"
    e2e_wait_exit
    e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status"
}

# The settings name the default data file, which is gone: said as always; closing writes the
# program's own settings there and creates no data file.
printf '[FileName]\r\nData=%s\r\n' "$E2E_PROG_DIR/IDHANDLE.DAT" >"$E2E_PROG_DIR/QuorixW.ini"
run_case "ﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙ[$E2E_PROG_DIR/IDHANDLE.DAT]がありません。" "QuorixWin" 0
e2e_assert_eq "QuorixW
QuorixW.ini" "$(ls -A "$E2E_PROG_DIR")" "program directory after the first run"
rm "$E2E_PROG_DIR/QuorixW.ini"

empty="$data_dir/empty.dat"
: >"$empty"
run_case "ﾃﾞｰﾀﾌｧｲﾙ[$empty]は空です(0ﾊﾞｲﾄ)。" "QuorixWin" 0 "$empty"
[[ -f "$empty" && ! -s "$empty" ]] || e2e_fail "the empty file was written: $(wc -c <"$empty") bytes"

foreign="$data_dir/foreign.dat"
e2e_make_data "$foreign" 2
printf 'V' | dd of="$foreign" bs=1 seek=1 conv=notrunc status=none
sum="$(sha256sum <"$foreign")"
run_case "[$foreign]はQuorixWinのﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙではありません。" "QuorixWin" 0 "$foreign"
e2e_assert_eq "$sum" "$(sha256sum <"$foreign")" "foreign file after closing"

cut="$data_dir/cut.dat"
e2e_make_data "$cut" 4
truncate -s $((651 * 4 + 100)) "$cut"
sum="$(sha256sum <"$cut")"
run_case "読込ｴﾗｰ: ﾌｧｲﾙの末尾以降を読み込みました" "QuorixWin" 3 "$cut"
e2e_assert_eq "$sum" "$(sha256sum <"$cut")" "cut file after closing"
