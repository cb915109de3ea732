#!/usr/bin/env bash
# A soak of the clipboard watch: 1,000 different texts copied in a row by xclip, each held
# until the program has reported its pass (the program reports each pass it runs, with the
# IDs found, when QUORIX_TRACE_PICK is set), at most 10 s a text, then the next one copied at
# once. Every one is picked exactly once, and the program's resident memory grows by less
# than 5 MB. The run's time is reported, in all and per text.
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_program_dir

COUNT="${SOAK_COUNT:-1000}"
e2e_members_data 100
export QUORIX_TRACE_PICK=1
e2e_start_members
win="$E2E_WIN"

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$E2E_PROG_PID/status"; }

# reported ID: the program has reported a pass that found ID.
reported() { grep -aq "^QuorixW pass .* $1\( \|\$\)" "$E2E_PROG_LOG"; }

HOLD_BOUND=10
copy_until_picked() { # copy a text and hold it until the program reports the pass for ID
    local file="$E2E_WORK/soak.txt.$1" id="$3" end
    printf '%s' "$2" >"$file"
    xclip -quiet -selection clipboard -i "$file" >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    end=$((SECONDS + HOLD_BOUND))
    until reported "$id"; do
        ((SECONDS < end)) || e2e_fail "text $1 not picked within ${HOLD_BOUND}s: $2"
        e2e_running || e2e_fail "the program ended during the soak"
        sleep 0.01
    done
}
text_of() { printf 'soak %04d: XYZ%05d Taro and ABC%05d' "$1" "$1" $(($1 % 100)); }

# A warm-up, so that caches and the result list have their size before the measure.
# Two IDs in each text, so that every pass lists them and none stops at a question.
for i in $(seq 1 20); do
    id="QRS$(printf %05d "$i")"
    copy_until_picked "w$i" "warm-up $i $id x ABC00001" "$id"
done
sleep 0.5
rss_before="$(rss_kb)"
e2e_log "resident memory before: ${rss_before} kB"

started=$(date +%s%N)
for i in $(seq 1 "$COUNT"); do
    copy_until_picked "$i" "$(text_of "$i")" "$(printf 'XYZ%05d' "$i")"
done
took_ms=$((($(date +%s%N) - started) / 1000000))
e2e_log "$COUNT texts picked in ${took_ms} ms ($((took_ms / COUNT)) ms a text)"
# A late second pass of any text would show within this while.
no_pass_twice() { [[ -z "$(grep -a '^QuorixW pass ' "$E2E_PROG_LOG" | grep -ao 'XYZ[0-9]\{5\}' | sort | uniq -d)" ]]; }
e2e_hold 1 "no text passed twice" no_pass_twice
rss_after="$(rss_kb)"
e2e_log "resident memory after: ${rss_after} kB"

passes="$(grep -a '^QuorixW pass ' "$E2E_PROG_LOG" | grep -ao 'XYZ[0-9]\{5\}' | sort)"
picked="$(uniq <<<"$passes" | wc -l)"
doubled="$(uniq -d <<<"$passes" | head -n5 | tr '\n' ' ')"
missed="$(comm -23 <(for i in $(seq 1 "$COUNT"); do printf 'XYZ%05d\n' "$i"; done) \
    <(uniq <<<"$passes") | head -n5 | tr '\n' ' ')"
[[ -z "$doubled" ]] || e2e_fail "picked twice: $doubled"
[[ -z "$missed" ]] || e2e_fail "not picked: $missed"
e2e_assert_eq "$COUNT" "$picked" "texts picked"
growth=$((rss_after - rss_before))
e2e_log "resident memory grew by ${growth} kB over $COUNT passes"
((growth < 5120)) || e2e_fail "resident memory grew by ${growth} kB"

e2e_close "$win"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status"
