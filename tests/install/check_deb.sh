#!/usr/bin/env bash
# Inspects the Debian package that scripts/package.sh built:
#   bash tests/install/check_deb.sh build/quorixw_VERSION_amd64.deb
# - its name, fields and Depends: the fonts the forms use, the Wayland platform, and for every library that the
#   packaged programs link, the package that holds it on this machine;
# - exactly the files of an install (installed-files.txt) under /usr, stripped programs;
# - no maintainer scripts, so removing it leaves nothing behind;
# - lintian finds no error and no warning (a real maintainer address, a changelog, a
#   machine-readable copyright file);
# - the unpacked quorixw-cli runs.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
deb="${1:?the .deb to inspect}"
fail() { echo "check_deb: FAIL: $*" >&2; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }
package="$(field Package)" version="$(field Version)" arch="$(field Architecture)"
[[ "$package" == quorixw ]] || fail "Package: $package"
[[ "$arch" == "$(dpkg --print-architecture)" ]] || fail "Architecture: $arch"
[[ "$(basename "$deb")" == "quorixw_${version}_${arch}.deb" ]] || fail "file name $(basename "$deb")"
[[ -n "$(field Maintainer)" && -n "$(field Description)" ]] || fail "no Maintainer or Description"

# lintian: errors and warnings fail the check; its information tags are only shown.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps.sh --test installs it)"
lintian_out="$(lintian --fail-on error,warning --display-info "$deb" 2>&1)" ||
    fail "lintian:"$'\n'"$lintian_out"
[[ -z "$lintian_out" ]] && lintian_out="(nothing to report)"
echo "check_deb: lintian: $lintian_out"

# Depends, as package names (versions and alternatives dropped).
depends="$(field Depends | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/[[:space:]]//g' | sort -u)"
# A library package may carry Debian 13's "t64" (64-bit time) suffix.
needs() { grep -qxF -e "$1" -e "${1}t64" <<<"$depends" || fail "Depends lacks $1 ($(field Depends))"; }
for p in fonts-ipafont-gothic fonts-liberation2 qt6-translations-l10n qt6-wayland libqt6core6 \
    libqt6gui6 libqt6widgets6 libc6 \
    libstdc++6; do
    needs "$p"
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
dpkg-deb --extract "$deb" "$work/root"

# Every library a packaged program links comes from a package named in Depends.
for prog in "$work/root/usr/bin/"*; do
    for soname in $(readelf -d "$prog" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        # awk reads to the end: leaving early would kill ldconfig with SIGPIPE, and with
        # pipefail the script would end here without a word.
        path="$(ldconfig -p | awk -v n="$soname" '$1 == n && /x86-64/ && !p {print $NF; p = 1}')"
        [[ -n "$path" ]] || fail "$(basename "$prog") links $soname, which is not installed here"
        owner="$(dpkg -S "$(realpath "$path")" 2>/dev/null || dpkg -S "$path")"
        needs "${owner%%:*}"
    done
    if readelf -S "$prog" | grep -qE '\.debug_info|\.symtab'; then
        fail "$(basename "$prog") is not stripped"
    fi
done

# The files of an install, under /usr, and nothing else.
# The application id is the desktop entry's name; the list then fixes every other name.
app_id="$(dpkg-deb --contents "$deb" |
    sed -n 's|.* \./usr/share/applications/\(.*\)\.desktop$|\1|p')"
[[ -n "$app_id" ]] || fail "no desktop entry"
actual="$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print substr($1, 2), $NF}' |
    sed 's| \./usr/| |')"
mode() {
    local bits="$1" n=0 i c
    for ((i = 0; i < 9; i += 3)); do
        c=0
        [[ "${bits:i:1}" == r ]] && ((c += 4))
        [[ "${bits:i+1:1}" == w ]] && ((c += 2))
        [[ "${bits:i+2:1}" == x ]] && ((c += 1))
        n=$((n * 10 + c))
    done
    echo "$n"
}
actual="$(while read -r bits path; do echo "$(mode "$bits") $path"; done <<<"$actual" |
    LC_ALL=C sort)"
wanted="$(grep -v '^#' "$HERE/installed-files.txt" | sed "s/@ID@/$app_id/" | LC_ALL=C sort)"
[[ "$actual" == "$wanted" ]] ||
    fail "packaged files differ:"$'\n'"$(diff <(echo "$wanted") <(echo "$actual"))"
bad_dirs="$(dpkg-deb --contents "$deb" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" {print $NF}')"
[[ -z "$bad_dirs" ]] || fail "folders not 755: $bad_dirs"

# Only control and md5sums: no script runs on install or removal.
control="$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')"
[[ "$control" == "control md5sums " ]] || fail "control files: $control"

# The manual pages: plain text (no control character, such as a form feed where a "\f" font
# change was meant), and groff renders them without a warning.
for page in "$work/root/usr/share/man/man1/"*.1.gz; do
    name="$(basename "$page" .gz)"
    zcat "$page" >"$work/$name"
    ! LC_ALL=C grep -q '[[:cntrl:]]' <(tr -d '\n\t' <"$work/$name") ||
        fail "$name holds a control character: $(LC_ALL=C grep -n '[[:cntrl:]]' "$work/$name" | cat -A | head -3)"
    warnings="$(LC_ALL=C.UTF-8 groff -ww -z -k -man "$work/$name" 2>&1)"
    [[ -z "$warnings" ]] || fail "groff warns about $name:"$'\n'"$warnings"
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$work/$name" 2>&1 >/dev/null)"
    [[ -z "$warnings" ]] || fail "man warns about $name:"$'\n'"$warnings"
done
# The CLI's page and the package's description say what quorixw-cli does: it also writes.
cli_page="$(zcat "$work/root/usr/share/man/man1/quorixw-cli.1.gz")"
for command in new add set delete import merge restore backups history; do
    grep -q "^\.BI\? $command\b\|^\.BR\? $command\b" <<<"$cli_page" ||
        fail "quorixw-cli(1) has no entry for $command"
done
description="$(field Description)"
for word in adds deletes imports restores; do
    [[ "$description" == *"$word"* ]] || fail "the package's description does not say the CLI $word"
done

# The unpacked command-line program runs and, installed, looks for its data in the per-user
# folder.
help="$("$work/root/usr/bin/quorixw-cli" --help)" || fail "quorixw-cli --help failed"
[[ "$help" == "usage: quorixw-cli "* ]] || fail "quorixw-cli --help printed: $help"
version="$("$work/root/usr/bin/quorixw-cli" --version)" || fail "quorixw-cli --version failed"
[[ "$version" == "quorixw-cli (QuorixW) v"* ]] ||
    fail "quorixw-cli --version printed: $version"
msg="$(XDG_DATA_HOME="$work/data" "$work/root/usr/bin/quorixw-cli" list 2>&1 >/dev/null)" &&
    fail "quorixw-cli list without a data file succeeded"
[[ "$msg" == *"$work/data/QuorixW/IDHANDLE.DAT"* ]] ||
    fail "quorixw-cli does not look in the per-user folder: $msg"

echo "check_deb: $(basename "$deb") ok (Depends: $(field Depends))"
