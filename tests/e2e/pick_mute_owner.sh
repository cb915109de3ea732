#!/usr/bin/env bash
# A clipboard owner that never answers costs the program one bounded wait for that change,
# not one on every tick: the program gives up that reading once (its trace says so), goes on
# answering without asking the owner again, and the next text copied is picked as usual.
# Nothing here is judged by how long anything took.
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_program_dir
export QUORIX_TRACE_PICK=1
no_answers() { grep -ac '^QuorixW clipboard no answer' "$E2E_PROG_LOG" || true; }
gave_up() { (($(no_answers) >= 1)); }

e2e_members_data 3
e2e_start_members
win="$E2E_WIN"

e2e_spawn "$E2E_ARTEFACTS/mute-owner.log" "$E2E_PYTHON" "$E2E_HERE/e2e_tools.py" \
    mute-owner CLIPBOARD
e2e_poll "$E2E_TIMEOUT" "the mute owner to hold the clipboard" \
    "$E2E_PYTHON" "$E2E_HERE/e2e_tools.py" selection-owner CLIPBOARD
# The one reading given up.
e2e_poll "$E2E_TIMEOUT" "the program to give up reading the mute owner" gave_up
# It answers the accessibility bus and its ticks go on (a tick reads only after a change
# was reported: none has been), and it does not ask the owner again.
for _ in 1 2 3; do
    e2e_a11y_find "list item" "ABC00002" || e2e_fail "the list is not there"
done
e2e_assert_eq 1 "$(no_answers)" "readings given up while the owner stayed the same"
e2e_screenshot after-wait "$win" >/dev/null

e2e_clip_set "next: ABC00002"
e2e_wait_a11y "table cell" "memo one 2"

e2e_close "$win"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status"
