#!/usr/bin/env bash
# Copying a text with one known and two new IDs lists all three in the result panel,
# titled 取込結果, with the count 3; the new ones are marked, nothing is stamped, and
# closing leaves the data file as it was.
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_program_dir

e2e_members_data 3
sum_before="$(sha256sum <"$data")"

e2e_start_members
win="$E2E_WIN"

e2e_clip_set $'log:\r\n  xyz00002 Jiro\r\n  ABC00002 says hi to QRS00003/Saburo'
e2e_wait_a11y "list item" "QRS00003 /Saburo"
e2e_wait_a11y "list item" "XYZ00002 Jiro"
e2e_wait_a11y "list item" "ABC00002 ﾊﾝﾄﾞﾙ15838"
e2e_wait_a11y label "取込結果"
e2e_wait_a11y label "3"
shot="$(e2e_screenshot listed)"
# The mark is a 16 x 16 picture drawn 2 pixels in from the row's left edge; an unmarked row
# has only its background there.
mark_colours() {
    local x y w h
    read -r x y w h < <("$E2E_PYTHON" "$E2E_HERE/e2e_tools.py" a11y-extents "$E2E_PROG_PID" \
        "list item" "$1") || e2e_fail "no list item [$1]"
    ((w >= 18 && h >= 16)) || e2e_fail "list item [$1] is ${w}x${h}"
    convert "$shot" -crop "16x16+$((x + 2))+$y" +repage -format %k info:
}
for line in "QRS00003 /Saburo" "XYZ00002 Jiro"; do
    colours="$(mark_colours "$line")"
    e2e_log "[$line]: $colours colours before the text"
    ((colours > 2)) || e2e_fail "the new line [$line] is not marked ($colours colours)"
done
e2e_assert_eq 1 "$(mark_colours "ABC00002 ﾊﾝﾄﾞﾙ15838")" "colours before the known line"

e2e_close "$win"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status after closing"
e2e_assert_eq "$sum_before" "$(sha256sum <"$data")" "data file after a pick of several"
