#!/usr/bin/env bash
# The program's own copy stays on the clipboard after its window loses the focus: at start
# the program empties the clipboard (its copy of an empty text), replacing what was copied
# before; with foot in front the empty text is still what the clipboard holds, offered as
# text, and reading it gives the empty text, not the earlier copy.
source "$(dirname "$0")/sway_harness.sh"
wl_setup
wl_members_data 3

wl_copy "earlier abc00001 copy"
wl_paste_is "earlier abc00001 copy" || e2e_fail "the earlier copy: [$(wl_paste)]"

wl_start --platform wayland "$data"
e2e_poll "$E2E_TIMEOUT" "the program's main window" wl_has_main_window
e2e_poll "$E2E_TIMEOUT" "the program's empty copy" wl_paste_is ""
wl_focus_other
# Were the copy dropped with the focus, its text type would be gone within this while.
offers_text() { wl_run timeout 5 wl-paste --list-types 2>/dev/null | grep -q '^text/plain'; }
e2e_hold 1 "the program's copy stays offered when the focus moves" offers_text
types="$(wl_run timeout 5 wl-paste --list-types 2>&1 || true)"
e2e_log "offered with foot in front: $(tr '\n' ' ' <<<"$types")"
grep -q '^text/plain' <<<"$types" || e2e_fail "the program's copy went with the focus: $types"
wl_paste_is "" || e2e_fail "the clipboard after the focus moved: [$(wl_paste)]"
kill -0 "$E2E_PROG_PID" || e2e_fail "the program ended"
