#!/usr/bin/env bash
# Installs the Debian packages QuorixW needs:
#   bash scripts/install-deps.sh          what building and running need (scripts/build.sh,
#                                         scripts/run.sh, scripts/package.sh)
#   bash scripts/install-deps.sh --test   that and everything the tests, benchmarks and fuzz
#                                         targets need (scripts/test.sh, scripts/fuzz.sh)
#   bash scripts/install-deps.sh --list [--test | --test-only]
#                                         prints the package names, one a line, and installs
#                                         nothing (--test-only: those of the tests alone)
# Idempotent: packages already present are left alone and apt is not called at all. While
# another apt or dpkg holds its lock, apt waits for it (up to five minutes, or
# $QUORIX_APT_LOCK_WAIT seconds) instead of failing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/release.sh"

WANT=run
LIST=0
for arg in "$@"; do
  case "$arg" in
  --test) WANT="test" ;;
  --test-only) WANT=test-only ;;
  --list) LIST=1 ;;
  *) echo "install-deps: unknown argument '$arg'" >&2; exit 2 ;;
  esac
done

# Names that differ between releases (Debian 12, Debian 13).
case "$QUORIX_RELEASE" in
bookworm)
  WLR_PROTOCOLS=librust-wayland-protocols-dev
  # GNOME Shell 43 has no global shortcuts in its portal: nothing to add
  GNOME_PORTAL=()
  LIBERATION2=fonts-liberation2
  ;;
*)
  WLR_PROTOCOLS=librust-wayland-protocols-wlr-dev
  # GNOME 48's portal backend, which offers the global shortcuts
  GNOME_PORTAL=(xdg-desktop-portal-gnome)
  # Liberation 2 is fonts-liberation now (fonts-liberation2 only a transitional package)
  LIBERATION2=fonts-liberation
  ;;
esac
CLANG="$QUORIX_CLANG_VERSION"

# Building and running the program (and its package).
RUN_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins libgl-dev
  # Qt's own texts (file dialogs, context menus) in the user's language
  qt6-translations-l10n
  libx11-dev libxcb1-dev libxcb-keysyms1-dev
  # the clipboard of Wayland sessions: libwayland, wayland-scanner and the wlr data-control
  # protocol description; the Qt Wayland platform for a native window
  libwayland-dev libwayland-bin "$WLR_PROTOCOLS" qt6-wayland
  # the Debian package: dpkg-shlibdeps finds its dependencies
  dpkg-dev
  # fonts the forms ask for
  fonts-ipafont-gothic "$LIBERATION2" fontconfig
)

# The tests, benchmarks and fuzz targets only.
TEST_PACKAGES=(
  clang-format
  # tests, benchmarks, fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev libpcre2-dev
  "clang-$CLANG" "libclang-rt-$CLANG-dev" "libfuzzer-$CLANG-dev"
  # end-to-end harness: X server, window manager, tray, real X clients
  xvfb xauth openbox tint2 xdotool xclip x11-utils wmctrl imagemagick dbus-x11 python3
  # the question latency benchmark: its X event watcher and bare listener (XFixes)
  libxfixes-dev
  at-spi2-core gir1.2-atspi-2.0 python3-gi
  # the same in a headless Wayland session: compositor with Xwayland and a bar (tray host),
  # notification server, a native window, Wayland clipboard clients, screenshots;
  # setpriv/runuser (util-linux) run the session as an unprivileged user
  sway xwayland mako-notifier foot wl-clipboard grim util-linux dbus-bin
  # a headless KDE Plasma compositor (kwin_wayland --virtual, Xwayland) for its case
  kwin-wayland
  # the desktop portal's global shortcuts on KDE Plasma (the frontend, KDE's backend; KWin
  # hosts the shortcut service) and KWin's fake-input protocol, which presses the hot key
  xdg-desktop-portal xdg-desktop-portal-kde plasma-wayland-protocols
  # a headless GNOME Shell (mutter, Xwayland on demand) for its case: gjs runs its
  # notification service; GTK 3 for Python is the native window that copies
  gnome-shell gjs gir1.2-gtk-3.0 "${GNOME_PORTAL[@]}"
  # a launcher's activation token for the cases (wl_token)
  wayland-protocols
  # one program per user (pgrep, another user), the stand-in portal on a private bus
  procps passwd dbus-daemon gir1.2-glib-2.0
  # two machines sharing the data file's folder: a real sync engine, its REST API by curl
  syncthing curl
  # checking the installed files and the package: validators of the desktop entry and
  # metainfo, manual pages, lintian for the package's checks
  desktop-file-utils appstream man-db lintian
)

case "$WANT" in
run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
test) PACKAGES=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
test-only) PACKAGES=("${TEST_PACKAGES[@]}") ;;
esac

if ((LIST)); then
  printf '%s\n' "${PACKAGES[@]}" | awk '!seen[$0]++'
  exit 0
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
  echo "install-deps: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  # Another apt (an unattended upgrade, a software centre) may hold a lock: apt waits for
  # dpkg's lock itself; a lock it does not wait for (the package lists') is tried again.
  WAIT_SECONDS="${QUORIX_APT_LOCK_WAIT:-300}"
  apt_waiting() {
    local deadline=$((SECONDS + WAIT_SECONDS)) err
    err="$(mktemp)"
    until $SUDO apt-get -o "DPkg::Lock::Timeout=$WAIT_SECONDS" "$@" 2>"$err"; do
      if ! grep -qiE 'could not get lock|unable to lock|is another process using it' "$err" ||
        ((SECONDS >= deadline)); then
        cat "$err" >&2
        rm -f "$err"
        return 1
      fi
      echo "install-deps: another apt holds its lock; waiting" >&2
      sleep 5
    done
    cat "$err" >&2
    rm -f "$err"
  }
  apt_waiting update -qq
  apt_waiting install -y -qq --no-install-recommends "${missing[@]}"
fi
