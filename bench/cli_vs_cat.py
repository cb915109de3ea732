#!/usr/bin/env python3
"""Whole-process speed of quorixw-cli on a big data file, beside `cat` of the same file.

Writes a data file of 65,534 records (42.7 MB), reads it once so that it sits in the page
cache, then runs each quorixw-cli command in turn beside its baselines, run by run in one
round (cat, cat >/dev/null, command, cat, cat >/dev/null, next command, ...):
- `cat FILE` into a pipe that this script reads, and `cat FILE >/dev/null` (the pipe costs
  cat itself about 3 x);
- for the commands that write the file (set, delete, add), also "cat + fsync": `dd` copying
  the file into a new file in the same folder and syncing it (conv=fsync), which is what a
  writer cannot do without: read the file, write the same bytes anew and sync them.
The read-only commands are show, copy, search and pick (a 16 KB text naming 200 IDs, most of
them registered). The writers change the record in the middle of the file: set gives memo1
another value each run, delete takes the record away and add puts it back.
For each command it prints the median wall and CPU time (user + system, from the kernel's
accounting of the finished child), its peak memory and the medians of the per-round ratios
against each baseline, beside the goal: at most 2 x `cat FILE >/dev/null` for a read-only
command, at most 2 x cat + fsync for a writer (wall time; where the disk's sync is slow it
hides the rest, which cpu/sync still shows). Pairing keeps the ratios fair on a busy
machine whose speed drifts.

Usage: bench/cli_vs_cat.py [--runs N] [--cli PATH] [--records N] [--only NAME...]
The cli defaults to build/bin/quorixw-cli of this checkout (a Release build gives the
figures that count). Not a test: it reports.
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

GOAL = 2.0
PICK_IDS = 200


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
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = 0  # reaped above
    wall = time.perf_counter() - t0
    if status != 0 and not to_null:
        sys.exit("failed (status %d): %s" % (status, " ".join(cmd)))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def pick_text(path, records):
    """About 16 KB of chat-like lines naming PICK_IDS IDs: three of four registered."""
    lines = []
    for i in range(PICK_IDS):
        if i % 4 == 3:
            ident = "XYZ%05d" % i
        else:
            ident = "ABC%05d" % ((i * 7919) % records)
        lines.append("%02d:%02d <%s> see you at the usual place, bring the list %03d\n"
                     % (i // 60, i % 60, ident, i))
    text = "".join(lines).encode("ascii")
    with open(path, "wb") as f:
        f.write(text)
    return len(text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=11)
    ap.add_argument("--records", type=int, default=65534)
    ap.add_argument("--cli", default=os.path.join(ROOT, "build", "bin", "quorixw-cli"))
    ap.add_argument("--only", nargs="*", help="the commands to measure (default: all)")
    args = ap.parse_args()

    with tempfile.TemporaryDirectory(prefix="quorix-cli-bench-") as tmp:
        data = os.path.join(tmp, "big.dat")
        make_data(data, args.records)
        size = os.path.getsize(data)
        text = os.path.join(tmp, "pick.txt")
        text_size = pick_text(text, args.records)
        last = "ABC%05d" % (args.records - 1)
        middle = "ABC%05d" % (args.records // 2)
        cli = [args.cli]
        readers = {
            "show": cli + ["show", "--data", data, last],
            "copy": cli + ["copy", "--data", data, "--item", "1", last],
            "search": cli + ["search", "--data", data, "memo one %d" % (args.records // 3)],
            "pick": cli + ["pick", "--data", data, text],
        }
        rounds = [0]  # set alternates between two values

        def set_cmd():
            return cli + ["set", "--data", data, middle, "memo1", "value %d" % (rounds[0] % 2)]

        writers = {
            "set": set_cmd,
            "delete": lambda: cli + ["delete", "--data", data, middle],
            "add": lambda: cli + ["add", "--data", data, middle, "ﾊﾝﾄﾞﾙ", "--memo", "1", "x"],
        }
        if args.only:
            readers = {k: v for k, v in readers.items() if k in args.only}
            writers = {k: v for k, v in writers.items() if k in args.only}
            if "add" in writers and "delete" not in writers:
                sys.exit("add needs delete (it puts back what delete took)")
        copy = os.path.join(tmp, "copy.dat")
        dd = ["dd", "if=" + data, "of=" + copy, "bs=1M", "conv=fsync", "status=none"]

        def synced_copy():
            if os.path.exists(copy):
                os.unlink(copy)
            r = run(dd, to_null=True)
            os.unlink(copy)
            return r

        cat = ["cat", data]
        for cmd in [cat] + list(readers.values()):  # warm-up: page cache, libraries
            run(cmd)
        run(cat, to_null=True)
        synced_copy()

        names = list(readers) + list(writers)
        ratios = ["wall/cat", "cpu/cat", "wall/null", "cpu/null", "wall/sync", "cpu/sync"]
        figures = {name: dict({"wall": [], "cpu": [], "peak": []}, **{r: [] for r in ratios})
                   for name in ["cat", "cat>null", "cat+fsync"] + names}
        for n in range(args.runs):
            rounds[0] = n
            for name in names:
                writer = name in writers
                cw, cc, cp = run(cat)
                nw, nc, _ = run(cat, to_null=True)
                sw, sc, _ = synced_copy() if writer else (0, 0, 0)
                w, c, peak = run(writers[name]() if writer else readers[name])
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
                if writer:
                    f["wall/sync"].append(w / sw)
                    if sc > 0:
                        f["cpu/sync"].append(c / sc)
                    figures["cat+fsync"]["wall"].append(sw)
                    figures["cat+fsync"]["cpu"].append(sc)
                for base, bw, bc, bp in (("cat", cw, cc, cp), ("cat>null", nw, nc, 0)):
                    figures[base]["wall"].append(bw)
                    figures[base]["cpu"].append(bc)
                    figures[base]["peak"].append(bp)

        print("data file: %d records, %d bytes; pick text: %d bytes, %d IDs; %d rounds per "
              "command" % (args.records, size, text_size, PICK_IDS, args.runs))
        for name, f in figures.items():
            if not f["wall"]:
                continue
            line = "%-9s wall %7.1f ms  cpu %6.1f ms" % (
                name, 1000 * statistics.median(f["wall"]), 1000 * statistics.median(f["cpu"]))
            if name in names:
                # (cat's own peak is hidden by the launcher's, which a child starts from)
                line += "  peak %5.1f MB" % (statistics.median(f["peak"]) / 1024)
                for r in ratios:
                    if f[r]:
                        line += "  %s %.2f" % (r, statistics.median(f[r]))
                goal = "wall/sync" if name in writers else "wall/null"
                line += "  (goal: %s <= %.1f)" % (goal, GOAL)
            print(line)


if __name__ == "__main__":
    main()
