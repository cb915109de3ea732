# Sourced by the scripts that differ between the Debian releases QuorixW supports: sets
# QUORIX_RELEASE (the release's code name) and, for that release, QUORIX_CLANG_VERSION (the
# clang that builds the fuzz targets). Debian 12 (bookworm) and Debian 13 (trixie) are
# supported; a later release is taken as the newest one known.
QUORIX_RELEASE="$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")"
case "$QUORIX_RELEASE" in
bookworm) QUORIX_CLANG_VERSION=14 ;;
*) QUORIX_CLANG_VERSION=19 ;;
esac
export QUORIX_RELEASE QUORIX_CLANG_VERSION
