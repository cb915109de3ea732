#!/usr/bin/env python3
"""Whole-process speed of quorixw-cli on a big data file, beside `cat` of the same file.

Writes a data file of 65,534 records (42.7 MB), reads it once so that it sits in the page
cache, then runs each quorixw-cli command in turn beside two baselines, `cat FILE` into a pipe
that this script reads and `cat FILE >/dev/null` (the pipe costs cat itself about 3 x), run
by run in one round (cat, cat >/dev/null, show, cat, cat >/dev/null, search, ...). For each
command it prints the median wall and CPU time (user + system, from the kernel's accounting of
the finished child), its peak memory and the medians of the per-round ratios command / cat and
command / cat >/dev/null, the last beside the goal (at most 3 x). Pairing keeps the ratios fair
on a busy machine whose speed drifts.

Usage: bench/cli_vs_cat.py [--runs N] [--cli PATH] [--records N]
The cli defaults to build/bin/quorixw-cli of this checkout. Not a test: it reports.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from e2e_tools import make_data  # noqa: E402

GOAL = 3.0


def run(cmd, to_null=False):
    """Wall and CPU seconds and peak memory (kB) of one run of `cmd`; its output is read
    and dropped, or with `to_null` goes straight to /dev/null."""
    t0 = time.perf_counter()
    if to_null:
        p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    else:
        p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        while p.stdout.read(1 << 16):
            pass
        p.stdout.close()
    _, _, usage = os.wait4(p.pid, 0)
    p.returncode = 0  # reaped above
    wall = time.perf_counter() - t0
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=11)
    ap.add_argument("--records", type=int, default=65534)
    ap.add_argument("--cli", default=os.path.join(ROOT, "build", "bin", "quorixw-cli"))
    args = ap.parse_args()

    with tempfile.TemporaryDirectory(prefix="quorix-cli-bench-") as tmp:
        data = os.path.join(tmp, "big.dat")
        make_data(data, args.records)
        size = os.path.getsize(data)
        last = "ABC%05d" % (args.records - 1)
        commands = {
            "show": [args.cli, "show", "--data", data, last],
            "search": [args.cli, "search", "--data", data, "memo one %d" % (args.records // 2)],
        }
        cat = ["cat", data]
        for cmd in [cat] + list(commands.values()):  # warm-up: page cache, libraries
            run(cmd)
        run(cat, to_null=True)

        ratios = ["wall/cat", "cpu/cat", "wall/null", "cpu/null"]
        figures = {name: dict({"wall": [], "cpu": [], "peak": []}, **{r: [] for r in ratios})
                   for name in ["cat", "cat>null"] + list(commands)}
        for _ in range(args.runs):
            for name, cmd in commands.items():
                cw, cc, cp = run(cat)
                nw, nc, _ = run(cat, to_null=True)
                w, c, peak = run(cmd)
                f = figures[name]
                f["wall"].append(w)
                f["cpu"].append(c)
                f["peak"].append(peak)
                f["wall/cat"].append(w / cw)
                f["wall/null"].append(w / nw)
                if cc > 0:
                    f["cpu/cat"].append(c / cc)
                if nc > 0:
                    f["cpu/null"].append(c / nc)
                for base, bw, bc, bp in (("cat", cw, cc, cp), ("cat>null", nw, nc, 0)):
                    figures[base]["wall"].append(bw)
                    figures[base]["cpu"].append(bc)
                    figures[base]["peak"].append(bp)

        print("data file: %d records, %d bytes; %d rounds per command" %
              (args.records, size, args.runs))
        for name, f in figures.items():
            line = "%-8s wall %7.1f ms  cpu %6.1f ms" % (
                name, 1000 * statistics.median(f["wall"]), 1000 * statistics.median(f["cpu"]))
            if name not in ("cat", "cat>null"):
                # (cat's own peak is hidden by the launcher's, which a child starts from)
                line += "  peak %5.1f MB" % (statistics.median(f["peak"]) / 1024)
                for r in ratios:
                    if f[r]:
                        line += "  %s %.2f" % (r, statistics.median(f[r]))
                line += "  (goal: wall/null <= %.1f)" % GOAL
            print(line)


if __name__ == "__main__":
    main()
