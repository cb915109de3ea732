#!/usr/bin/env bash
# The clipboard watch in a sway session, the program a native Wayland client and foot in
# front: a copy of a known ID is picked and brings the window forward; a new ID brings its question (and registers
# nothing until answered); a password manager's copy (marked secret) is passed over unread;
# a text replaced within 50 ms is seen, and so is its successor.
source "$(dirname "$0")/sway_harness.sh"
wl_setup
wl_members_data 3
before="$(e2e_dump_data "$data")"

wl_start --platform wayland "$data"
e2e_poll "$E2E_TIMEOUT" "the program's main window" wl_has_main_window
wl_focus_other

wl_copy "seen abc00001 today"
e2e_poll "$E2E_TIMEOUT" "the pass of the known ID" wl_passed "known 1 ABC00001"
# The pick brings the window forward (sway focuses it through its IPC), as on X11.
e2e_poll "$E2E_TIMEOUT" "the pick to bring the window forward" wl_program_focused
e2e_screenshot known >/dev/null
wl_focus_other

# Held for 30 ms, then replaced: both are passed, in order.
wl_copy "first abc00002 here"
sleep 0.03
wl_copy "then abc00000 there"
e2e_poll "$E2E_TIMEOUT" "the pass of the replacing text" wl_passed "known 1 ABC00000"
wl_passes | grep -qx "known 1 ABC00002" || e2e_fail "the text held 30 ms was not seen: $(wl_passes)"
order="$(wl_passes | grep -n -e ABC00002 -e ABC00000 | cut -d: -f2 | tr '\n' ' ')"
e2e_assert_eq "known 1 ABC00002 known 1 ABC00000 " "$order" "the passes in order"

# Marked secret: not read, so no pass; the next copy is.
# The same helper's copy without the mark is read.
passes_before="$(wl_passes | wc -l)"
wl_offer "plain abc00001 copy" x-other-type=1
more_passes() { (($(wl_passes | wc -l) > passes_before)); }
e2e_poll "$E2E_TIMEOUT" "the pass of an unmarked offer" more_passes
passes_before="$(wl_passes | wc -l)"
wl_offer "secret abc00001 pw" x-kde-passwordManagerHint=secret
# Were the secret read, its pass would come within this while.
no_more_passes() { (($(wl_passes | wc -l) == passes_before)); }
e2e_hold 1 "no pass of the secret copy" no_more_passes
wl_copy "after abc00002 it"
e2e_poll "$E2E_TIMEOUT" "the pass after the secret" more_passes
e2e_assert_eq "known 1 ABC00002" "$(wl_passes | tail -n +$((passes_before + 1)))" \
    "the passes after the secret copy"

# An offer whose one type is stray bytes, no type's name (as KWin 5.27 once announced the copy
# that replaced the program's own): the program asks the compositor again, then gives up on
# it, and the copies after it are read as ever.
asked_again() { grep -ac '^QuorixW clipboard asks again' "$E2E_PROG_LOG" || true; }
passes_before="$(wl_passes | wc -l)"
wl_spawn "$E2E_ARTEFACTS/wl_offer_damaged.log" "$E2E_WORK/program/wl_offer" "bad abc00001" \
    $'n\xdf\x8dU=x' --no-text
asked_twice() { (($(asked_again) >= 2)); }
e2e_poll "$E2E_TIMEOUT" "the program to ask again about the damaged offer" asked_twice
asked_only_twice() { (($(asked_again) == 2)); }
e2e_hold 1 "no more than two asks about one offer" asked_only_twice
wl_copy "after abc00002 the damaged one"
passes_since() { wl_passes | tail -n +$((passes_before + 1)); }
passed_after_damaged() { passes_since | grep -qx "known 1 ABC00002"; }
e2e_poll "$E2E_TIMEOUT" "the pass after the damaged offer" passed_after_damaged
! passes_since | grep -q ABC00001 || e2e_fail "the damaged offer was read: $(passes_since)"

wl_copy "新しい人 xyz01234 Taro です"
e2e_poll "$E2E_TIMEOUT" "the pass of the new ID" wl_passed "new 1 XYZ01234"
question() { wl_program_windows | cut -f1 | grep -qx "確認"; }
e2e_poll "$E2E_TIMEOUT" "the new ID's question" question
e2e_screenshot question >/dev/null
e2e_assert_eq "$before" "$(e2e_dump_data "$data")" "the data file while the question waits"
