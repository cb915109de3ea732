#!/usr/bin/env bash
# What `bash scripts/run.sh` installs: the packages that building and running need, and no
# package that only the tests use (a desktop shell, a compositor, a sync engine, test tools);
# `bash scripts/test.sh` installs those besides. Runs the scripts themselves, with apt, dpkg
# and the build standing in (nothing is installed or built):
#  - run.sh asks apt for exactly `install-deps.sh --list`, none of `--list --test-only`;
#  - test.sh's install (`install-deps.sh --test`) asks for both lists;
#  - the two lists share no package, and the test tools named below are on the test list;
#  - while another apt holds its lock, the install waits and tries again instead of failing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
fail() { echo "run_deps: FAIL: $*" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run_list="$(bash "$ROOT/scripts/install-deps.sh" --list | sort -u)"
test_list="$(bash "$ROOT/scripts/install-deps.sh" --list --test-only | sort -u)"
[[ -n "$run_list" && -n "$test_list" ]] || fail "an empty package list"
both="$(comm -12 <(echo "$run_list") <(echo "$test_list"))"
[[ -z "$both" ]] || fail "on both lists: $both"
# The tests' own tools and libraries: never installed to run the program.
for p in gnome-shell kwin-wayland sway syncthing xdotool xvfb openbox tint2 xclip wmctrl \
    imagemagick mako-notifier foot grim wl-clipboard xdg-desktop-portal-kde lintian appstream \
    desktop-file-utils libgtest-dev libgmock-dev libbenchmark-dev clang-format curl; do
    grep -qxF "$p" <<<"$test_list" || fail "$p is not on the test list"
    ! grep -qxF "$p" <<<"$run_list" || fail "$p is on run.sh's list"
done

# Stand-ins: dpkg-query says nothing is installed; apt-get (run as root, or through sudo)
# logs what it is asked; cmake builds nothing; the program only says it ran.
stubs="$work/bin"
mkdir -p "$stubs"
cat >"$stubs/dpkg-query" <<'STUB'
#!/usr/bin/env bash
exit 1
STUB
cat >"$stubs/apt-get" <<'STUB'
#!/usr/bin/env bash
# The first call finds the lock held when asked to (QUORIX_TEST_LOCKED names a file).
if [[ -n "${QUORIX_TEST_LOCKED:-}" && ! -e "$QUORIX_TEST_LOCKED" ]]; then
    touch "$QUORIX_TEST_LOCKED"
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 42 (apt-get)" >&2
    exit 100
fi
echo "$*" >>"$QUORIX_TEST_APT_LOG"
STUB
cat >"$stubs/sudo" <<'STUB'
#!/usr/bin/env bash
exec "$@"
STUB
cat >"$stubs/cmake" <<'STUB'
#!/usr/bin/env bash
exit 0
STUB
chmod +x "$stubs"/*
build="$work/build"
mkdir -p "$build/bin"
printf '#!/usr/bin/env bash\necho "started $*"\n' >"$build/bin/QuorixW"
chmod +x "$build/bin/QuorixW"

# installed_by COMMAND...: the packages that COMMAND asked apt-get to install.
installed_by() {
    local log="$work/apt.log"
    : >"$log"
    env PATH="$stubs:$PATH" QUORIX_TEST_APT_LOG="$log" QUORIX_BUILD_DIR="$build" \
        CMAKE_C_COMPILER_LAUNCHER= "$@" >"$work/out" 2>&1 || { cat "$work/out" >&2; fail "$* failed"; }
    grep -q '^-o DPkg::Lock::Timeout=[0-9]* install ' "$log" ||
        fail "$*: no install that waits for apt's lock: $(cat "$log")"
    sed -nE 's/^-o DPkg::Lock::Timeout=[0-9]+ install -y -qq --no-install-recommends //p' "$log" |
        tr ' ' '\n' | sort -u
}

got="$(installed_by bash "$ROOT/scripts/run.sh" data.dat)"
grep -qx "started data.dat" "$work/out" || fail "run.sh did not start the program: $(cat "$work/out")"
[[ "$got" == "$run_list" ]] ||
    fail "run.sh installs other than install-deps.sh --list:"$'\n'"$(diff <(echo "$run_list") <(echo "$got"))"

got="$(installed_by bash "$ROOT/scripts/install-deps.sh" --test)"
want="$(sort -u <<<"$run_list"$'\n'"$test_list")"
[[ "$got" == "$want" ]] ||
    fail "install-deps.sh --test installs other than both lists:"$'\n'"$(diff <(echo "$want") <(echo "$got"))"
grep -q 'install-deps.sh" --test' "$ROOT/scripts/test.sh" || fail "test.sh does not install the test packages"

# Another apt holds the lock at first: waited for, then installed.
got="$(QUORIX_TEST_LOCKED="$work/locked" installed_by bash "$ROOT/scripts/install-deps.sh")"
[[ "$got" == "$run_list" ]] || fail "after the lock was free, not the run list: $got"
grep -q "another apt holds its lock; waiting" "$work/out" || fail "no word of the wait: $(cat "$work/out")"
echo "run_deps: run.sh installs $(wc -l <<<"$run_list") packages; test.sh $(wc -l <<<"$want")"
