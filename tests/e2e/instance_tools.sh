# Helpers of the single-instance cases (sourced after harness.sh and residency_tools.sh).

# inst_second ARGS...: a later start of the program, as a user or a key binding runs it;
# waits for it to end (bounded) and leaves its exit status in INST_RC and its run time in
# milliseconds in INST_MS.
inst_second() {
    local t0 t1
    e2e_log "later start: QuorixW $*"
    t0=$(date +%s%N)
    INST_RC=0
    (cd "$E2E_WORK" && QT_QPA_PLATFORM=xcb exec timeout 10 "$E2E_PROG" "$@") \
        >>"$E2E_ARTEFACTS/later-starts.log" 2>&1 || INST_RC=$?
    t1=$(date +%s%N)
    INST_MS=$(((t1 - t0) / 1000000))
    e2e_log "later start ended with $INST_RC after ${INST_MS} ms"
}

# inst_second_ok ARGS...: a later start that must hand its request over and end with 0.
inst_second_ok() {
    inst_second "$@"
    ((INST_RC == 0)) || e2e_fail "the later start ended with $INST_RC: $(tail -n3 "$E2E_ARTEFACTS/later-starts.log")"
}

# inst_program_count: how many QuorixW processes run from the program folder.
inst_program_count() {
    local n=0 pid
    for pid in $(pgrep -x QuorixW 2>/dev/null || true); do
        [[ "$(readlink "/proc/$pid/exe" 2>/dev/null)" == "$E2E_PROG" ]] && n=$((n + 1))
    done
    echo "$n"
}

