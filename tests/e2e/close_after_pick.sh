#!/usr/bin/env bash
# Copying a text that names one known ID while the window is minimised brings the window
# back, opens that member's record and stamps its last pick; closing then rewrites the data
# file without any question, and the only change in it is that record's LastPick.
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_program_dir

e2e_members_data 3
before="$(e2e_dump_data "$data")"
size_before="$(stat -c %s "$data")"
mtime_before="$(e2e_mtime "$data")"

e2e_start_members
win="$E2E_WIN"

xdotool windowminimize --sync "$win"
e2e_poll "$E2E_TIMEOUT" "the window to be minimised" e2e_minimised "$win"

e2e_clip_set "見かけた人: abc00001 ﾊﾝﾄﾞﾙ07919 さん"
e2e_wait_a11y "table cell" "memo one 1"
e2e_poll "$E2E_TIMEOUT" "the window to come back" e2e_shown_normal "$win"
e2e_screenshot picked "$win" >/dev/null

e2e_close "$win"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status after closing"

after="$(e2e_dump_data "$data")"
e2e_assert_eq "$size_before" "$(stat -c %s "$data")" "data file size"
[[ "$(e2e_mtime "$data")" != "$mtime_before" ]] || e2e_fail "the data file was not rewritten"
# Header and the other records unchanged; the picked one differs in its last field only.
e2e_assert_eq "$(sed -n '1p;2p;4p' <<<"$before")" "$(sed -n '1p;2p;4p' <<<"$after")" \
    "header and records not picked"
e2e_assert_eq "$(sed -n 3p <<<"$before" | cut -f1-10)" "$(sed -n 3p <<<"$after" | cut -f1-10)" \
    "picked record but its LastPick"
stamp="$(sed -n 3p <<<"$after" | cut -f11)"
[[ "$stamp" =~ ^$(date +%Y/%m/%d)\ [0-9]{1,2}:[0-9]{2}:[0-9]{2}$ ]] ||
    e2e_fail "LastPick is not today's stamp: [$stamp]"
