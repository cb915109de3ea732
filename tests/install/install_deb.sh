#!/usr/bin/env bash
# Installs the Debian package on this machine as a user would (apt, which brings what its
# Depends name), starts the installed QuorixW on an X server of its own and ends it as a
# logout does, runs the installed quorixw-cli, then removes the package and checks that it
# left nothing behind:
#   bash tests/install/install_deb.sh build/quorixw_VERSION_ARCH.deb      (as root)
# A machine that has quorixw installed already is left alone (skipped, said so).
set -euo pipefail
deb="$(realpath "${1:?the .deb to install}")"
fail() { echo "install_deb: FAIL: $*" >&2; exit 1; }
[[ "$(id -u)" == 0 ]] || { echo "install_deb: skipped: installing needs root"; exit 0; }
if dpkg-query -W -f='${Status}' quorixw 2>/dev/null | grep -q 'install ok installed'; then
    echo "install_deb: skipped: quorixw is installed on this machine already"
    exit 0
fi

work="$(mktemp -d)"
cleanup() {
    [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null
    dpkg-query -W quorixw >/dev/null 2>&1 && apt-get purge -y -qq quorixw >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" \
    >"$work/apt.log" 2>&1 || fail "apt could not install it:"$'\n'"$(tail -20 "$work/apt.log")"
for prog in /usr/bin/QuorixW /usr/bin/quorixw-cli; do
    [[ -x "$prog" ]] || fail "$prog is not installed"
done

# Started as a user starts it from the menu: the first start makes an empty data file in the
# per-user folder and shows its window; SIGTERM (a logout) ends it with status 0.
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break
    sleep 0.1
done
home="$work/home"
mkdir -p "$home"
data="$home/.local/share/QuorixW/IDHANDLE.DAT"
env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY="$display" LANG=C.UTF-8 \
    XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb QuorixW >"$work/program.log" 2>&1 &
pid=$!
# The main window, titled with the data file's name (the splash comes before it, while the
# program is still starting).
main_window() {
    DISPLAY="$display" xdotool search --pid "$pid" --onlyvisible --name 'IDHANDLE\.DAT' \
        >/dev/null 2>&1
}
for _ in $(seq 600); do
    [[ -s "$data" ]] && main_window && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null || fail "QuorixW ended at start:"$'\n'"$(cat "$work/program.log")"
# Ended once it has taken over SIGTERM (its start-up is over then; a signal before that
# ends a program by the signal, as any).
catches_term() {
    local mask
    mask="$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$pid/status" 2>/dev/null)"
    [[ -n "$mask" ]] && (((16#$mask >> 14) & 1))
}
for _ in $(seq 600); do
    catches_term && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
catches_term || fail "the installed QuorixW did not take over SIGTERM within 60 s"
main_window || fail "the installed QuorixW showed no main window within 60 s; its windows:" \
    "$(DISPLAY="$display" xdotool search --pid "$pid" --onlyvisible 2>/dev/null |
        while read -r w; do DISPLAY="$display" xdotool getwindowname "$w"; done | tr '\n' '|')"
[[ -s "$data" ]] || fail "the first start made no data file in the per-user folder"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
((status == 0)) || fail "QuorixW ended with status $status at SIGTERM"

out="$(HOME="$home" quorixw-cli list 2>&1)" || fail "the installed quorixw-cli list: $out"

# Removed, it leaves no file of its own behind (the user's data stay in the home folder).
apt-get purge -y -qq quorixw >/dev/null 2>&1 || fail "apt could not remove it"
left="$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print substr($NF, 2)}' |
    while read -r f; do [[ -e "$f" ]] && echo "$f"; done || true)"
[[ -z "$left" ]] || fail "left after removal: $left"
echo "install_deb: $(basename "$deb") installed, started, ended by SIGTERM and removed"
