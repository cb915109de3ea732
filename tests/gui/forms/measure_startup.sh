#!/usr/bin/env bash
# Start-up time and peak memory of QuorixW: an empty (header-only) data file against one of
# 65,534 records. Needs an X server in $DISPLAY (for instance Xvfb with openbox) and python3.
# Time: from just before the process starts to the first paint of the main window (the
# program prints it when QUORIX_TRACE_STARTUP is set). Memory: the whole process's peak RSS.
# Usage: measure_startup.sh path/to/QuorixW [RUNS]
set -euo pipefail
bin=$(readlink -f "$1")
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
caps = [8, 24, 80, 80, 80, 80, 80, 80, 80, 24, 24]
def rec(vals):
    out = b''
    for v, c in zip(vals, caps):
        v = v[:c]
        out += bytes([len(v)]) + v + b'\0' * (c - len(v))
    return out
header = rec([b'v1.22'] + [b''] * 10)
open(work + '/empty.dat', 'wb').write(header)
with open(work + '/big.dat', 'wb') as f:
    f.write(header)
    for i in range(65534):
        ident = ('%c%c%c%05d' % (65 + i // 2600 % 26, 65 + i // 100 % 26, 65 + i % 26, i)).encode()
        handle = ('ﾊﾝﾄﾞﾙ%d' % ((i * 7919) % 65534)).encode('cp932')
        memos = [('メモ%d-%d 東京都千代田区' % (k, i)).encode('cp932') * 2 for k in range(1, 8)]
        f.write(rec([ident, handle] + memos + [b'2024/01/02 3:04:05', b'2024/05/06 7:08:09']))
PY

measure() { # data file -> "ms kb"
    local dir
    dir=$(mktemp -d -p "$work")
    cp "$bin" "$dir/QuorixW"
    cp "$1" "$dir/d.dat"
    local start
    start=$(date +%s%3N)
    QUORIX_TRACE_STARTUP=1 /usr/bin/time -f 'maxrss_kb %M cpu_s %U %S' "$dir/QuorixW" "$dir/d.dat" \
        2>"$dir/err" &
    local timer=$!
    until grep -q 'QuorixW shown' "$dir/err" 2>/dev/null; do sleep 0.01; done
    local shown
    shown=$(awk '/QuorixW shown/ {print $3}' "$dir/err")
    sleep 0.3
    kill "$(pgrep -P "$timer")"
    wait "$timer" || true
    echo "$((shown - start)) $(awk '/maxrss_kb/ {print $2, $4 + $5}' "$dir/err")"
}

for kind in empty big; do
    for _ in $(seq "$runs"); do
        echo "$kind $(measure "$work/$kind.dat")"
    done
done | awk '{ t[$1] = t[$1] " " $2; m[$1] = m[$1] " " $3; c[$1] = c[$1] " " $4 }
    END { for (k in t) print k, "ms:" t[k], " peak kB:" m[k], " cpu s:" c[k] }'
ls -l "$work/big.dat" | awk '{ print "big.dat bytes:", $5 }'
