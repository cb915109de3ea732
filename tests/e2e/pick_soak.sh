#!/usr/bin/env bash
# A soak of the clipboard watch: 1,000 different texts copied in a row by xclip, each held
# for 150 ms. Every one is picked exactly once (the program reports each pass it runs, with
# the IDs found, when QUORIX_TRACE_PICK is set), and the program's resident memory grows by less than 5 MB.
source "$(dirname "$0")/harness.sh"
e2e_setup
e2e_program_dir

COUNT="${SOAK_COUNT:-1000}"
e2e_members_data 100
export QUORIX_TRACE_PICK=1
e2e_start "$data"
win="$(e2e_wait_window '^QuorixWin')"
e2e_wait_a11y "list item" "ABC00001"

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$E2E_PROG_PID/status"; }

copy_held() { # copy a text and hold it for 150 ms from the moment xclip owns the clipboard
    local file="$E2E_WORK/soak.txt.$1" n
    printf '%s' "$2" >"$file"
    xclip -quiet -selection clipboard -i "$file" >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    # On a busy machine xclip may take longer than the hold to start; count from its copy.
    for ((n = 0; n < 200; n++)); do
        [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$2" ]] && break
        sleep 0.01
    done
    sleep 0.15
}
text_of() { printf 'soak %04d: XYZ%05d Taro and ABC%05d' "$1" "$1" $(($1 % 100)); }

# A warm-up, so that caches and the result list have their size before the measure.
# Two IDs in each text, so that every pass lists them and none stops at a question.
for i in $(seq 1 20); do copy_held "w$i" "warm-up $i QRS$(printf %05d "$i") x ABC00001"; done
sleep 0.5
rss_before="$(rss_kb)"
e2e_log "resident memory before: ${rss_before} kB"

for i in $(seq 1 "$COUNT"); do
    copy_held "$i" "$(text_of "$i")"
    e2e_running || e2e_fail "the program ended during the soak"
done
sleep 0.5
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
