#!/usr/bin/env bash
# A registration by a copy, never saved, then `kill -9` once the recovery file was written:
# nothing could run at the end, yet the next start offers the registration back, and closing
# with Yes saves it.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/recovery_tools.sh"
e2e_setup
e2e_program_dir
e2e_members_data 2

e2e_start_members
recovery_register_by_copy

kill -KILL "$E2E_PROG_PID"
e2e_wait_exit

recovery_offer_and_save
