#!/usr/bin/env bash
# The lock of a program that was killed is taken over by the next start, which then serves
# later starts itself. Two users never meet: with the same temp folder (and no runtime
# folder), a program of another user starts beside this user's and takes only its own
# user's later starts. Needs root, to run a program as another user.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/residency_tools.sh"
source "$(dirname "$0")/instance_tools.sh"
if ((EUID != 0)); then
    echo "needs root to start a program as another user" >&2
    exit 77
fi
e2e_setup
e2e_program_dir
e2e_members_data 2
# Both users find their folders in one temp folder open to all, as /tmp is.
unset XDG_RUNTIME_DIR
export TMPDIR="$E2E_WORK/shared-tmp"
mkdir -m 1777 "$TMPDIR"
lock="$TMPDIR/QuorixW-0/QuorixW-0.lock"

e2e_start "$data"
win="$(e2e_wait_window '^QuorixWin')"
[[ -f "$lock" ]] || e2e_fail "no lock at $lock"
e2e_assert_eq 700 "$(stat -c %a "$TMPDIR/QuorixW-0")" "mode of the folder"
e2e_assert_eq 600 "$(stat -c %a "$TMPDIR/QuorixW-0/QuorixW-0.socket")" "mode of the socket"

# Killed: the lock stays behind; the next start takes it over and serves later starts.
kill -KILL "$E2E_PROG_PID"
wait "$E2E_PROG_PID" 2>/dev/null || true
[[ -f "$lock" ]] || e2e_fail "the killed program's lock went away by itself"
e2e_start "$data"
e2e_poll "$E2E_TIMEOUT" "a start over the stale lock to run" res_has_main_window
win="$(res_main_window)"
e2e_poll "$E2E_TIMEOUT" "its window shown" res_is_shown "$win"
grep -q "^$E2E_PROG_PID\$" "$lock" || e2e_fail "the lock does not name the new program: $(head -n1 "$lock")"
e2e_key "$win" Escape
e2e_poll "$E2E_TIMEOUT" "Esc to minimise" res_is_iconic "$win"
inst_second_ok --show
e2e_poll "$E2E_TIMEOUT" "--show to the new program" res_is_shown "$win"
e2e_assert_eq 1 "$(inst_program_count)" "programs running"

# Another user, with a home and data of its own.
user=quorixw-e2e-other
id -u "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user" ||
    e2e_fail "cannot create the user $user"
uid="$(id -u "$user")"
chmod o+x "$E2E_WORK" "$E2E_PROG_DIR"
home="$E2E_WORK/other-home"
mkdir -p "$home/data"
cp "$data" "$home/data/theirs.dat"
chown -R "$user" "$home"
as_other() {
    runuser -u "$user" -- env -i PATH="$PATH" HOME="$home" DISPLAY="$DISPLAY" TMPDIR="$TMPDIR" \
        LANG=C.UTF-8 QT_QPA_PLATFORM=xcb XDG_DATA_HOME="$home/.local/share" \
        XDG_CONFIG_HOME="$home/.config" "$E2E_PROG" "$@"
}
e2e_spawn "$E2E_ARTEFACTS/other-user.log" as_other "$home/data/theirs.dat"
other_pid=$E2E_LAST_PID
their_window() { xdotool search --all --name '^QuorixWin - theirs.dat$' 2>/dev/null | head -n1; }
has_their_window() { [[ -n "$(their_window)" ]]; }
e2e_poll "$E2E_TIMEOUT" "the other user's program to run beside" has_their_window
kill -0 "$other_pid" || e2e_fail "the other user's program ended"
[[ -f "$TMPDIR/QuorixW-$uid/QuorixW-$uid.lock" ]] || e2e_fail "the other user has no lock of its own"
e2e_assert_eq 2 "$(inst_program_count)" "programs of both users"

# The other user's later start reaches the other user's program only.
their="$(their_window)"
xdotool windowminimize "$their"
e2e_poll "$E2E_TIMEOUT" "their window minimised" res_is_iconic "$their"
as_other --show >>"$E2E_ARTEFACTS/other-user.log" 2>&1 || e2e_fail "their later start failed"
e2e_poll "$E2E_TIMEOUT" "their later start to show their window" res_is_shown "$their"
e2e_assert_eq 2 "$(inst_program_count)" "programs of both users"
e2e_end_pid "$other_pid"

e2e_close "$win"
e2e_wait_exit
e2e_assert_eq 0 "$E2E_EXIT_CODE" "exit status"
