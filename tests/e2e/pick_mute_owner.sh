#!/usr/bin/env bash
# A clipboard owner that never answers costs the program one bounded wait for that change,
# not one on every tick: a little later the program answers at once again, and the next
# text copied is picked as usual.
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_program_dir

e2e_members_data 3
e2e_start_members
win="$E2E_WIN"

e2e_spawn "$E2E_ARTEFACTS/mute-owner.log" "$E2E_PYTHON" "$E2E_HERE/e2e_tools.py" \
    mute-owner CLIPBOARD
e2e_poll "$E2E_TIMEOUT" "the mute owner to hold the clipboard" \
    "$E2E_PYTHON" "$E2E_HERE/e2e_tools.py" selection-owner CLIPBOARD
# The one wait (at most 5 s) is over by then.
sleep 7
for i in 1 2 3; do
    start=$(date +%s%N)
    e2e_a11y_find "list item" "ABC00002" || e2e_fail "the list is not there"
    took=$((($(date +%s%N) - start) / 1000000))
    e2e_log "answered in ${took} ms"
    ((took < 2000)) || e2e_fail "the program took ${took} ms to answer: it is waiting again"
    sleep 0.7
done
e2e_screenshot after-wait "$win" >/dev/null

e2e_clip_set "next: ABC00002"
e2e_wait_a11y "table cell" "memo one 2"

e2e_close "$win"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status"
