#!/usr/bin/env bash
# Installs every Debian package that building, running and testing QuorixW needs.
# Idempotent: packages already present are left alone and apt is not called at all.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/release.sh"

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

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config clang-format ccache
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins libgl-dev
  # Qt's own texts (file dialogs, context menus) in the user's language
  qt6-translations-l10n
  libx11-dev libxcb1-dev libxcb-keysyms1-dev
  # the clipboard of Wayland sessions: libwayland, wayland-scanner and the wlr data-control
  # protocol description
  libwayland-dev libwayland-bin "$WLR_PROTOCOLS"
  # tests, benchmarks, fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev libpcre2-dev
  "clang-$CLANG" "libclang-rt-$CLANG-dev" "libfuzzer-$CLANG-dev"
  # end-to-end harness: X server, window manager, tray, real X clients
  xvfb xauth openbox tint2 xdotool xclip x11-utils wmctrl imagemagick dbus-x11 python3
  at-spi2-core gir1.2-atspi-2.0 python3-gi
  # the same in a headless Wayland session: compositor with Xwayland and a bar (tray host),
  # notification server, a native window, Wayland clipboard clients, screenshots, the Qt
  # Wayland platform; setpriv/runuser (util-linux) run the session as an unprivileged user
  sway xwayland mako-notifier foot wl-clipboard grim qt6-wayland util-linux dbus-bin
  # a headless KDE Plasma compositor (kwin_wayland --virtual, Xwayland) for its case
  kwin-wayland
  # the desktop portal's global shortcuts on KDE Plasma (the frontend, KDE's backend; KWin
  # hosts the shortcut service) and KWin's fake-input protocol, which presses the hot key
  xdg-desktop-portal xdg-desktop-portal-kde plasma-wayland-protocols
  # a headless GNOME Shell (mutter, Xwayland on demand) for its case: gjs runs its
  # notification service; GTK 3 for Python is the native window that copies
  gnome-shell gjs python3-gi gir1.2-gtk-3.0 "${GNOME_PORTAL[@]}"
  # a launcher's activation token for the cases (wl_token)
  libwayland-dev libwayland-bin wayland-protocols
  # one program per user (pgrep, another user), the stand-in portal on a private bus
  procps passwd util-linux dbus-daemon gir1.2-glib-2.0
  # two machines sharing the data file's folder: a real sync engine, its REST API by curl
  syncthing curl
  # installing and packaging: validators of the desktop entry and metainfo, manual pages,
  # dpkg-shlibdeps for the package's dependencies, lintian for the package's checks
  desktop-file-utils appstream man-db dpkg-dev lintian
  # fonts the forms ask for
  fonts-ipafont-gothic "$LIBERATION2" fontconfig
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
