#!/usr/bin/env python3
"""Start-up of the program beside a bare Qt 6 widget program, measured from outside on Xvfb.

Runs the bare window the project builds (bare_window) and the program on an empty data file
(header only) and on one of RECORDS records, in turn, round after round (the order turning
each round), on one Xvfb with a window manager. Each prints its first paint with
QUORIX_TRACE_STARTUP: the processor time its window thread and the whole process used up to
then. Once a start has settled (no processor time used for a while) the script reads the
process's peak resident memory (VmHWM) and its processor time so far, then ends it.

Prints, for each kind of start, the medians, and the medians of the per-round ratios:
  process cpu to first paint / the bare window's   goal: <= 1.5 (records), <= 1.2 (empty)
  window thread cpu to first paint / the empty start's                     goal: <= 1.1
  (peak with records - peak of the empty start) / the file's size           goal: <= 1.1
the last also as its largest value over the rounds (every start counts), with the spread of
the peaks. --busy runs a processor load on every core beside it. --shuffled writes the
records out of ID order (as a file that never went through a save may be).

    python3 bench/startup_vs_bare.py [--program build-rel/bin/QuorixW]
        [--bare build-rel/bin/bare_window] [--records 65534] [--rounds 9] [--busy] [--shuffled]
Use a Release build (cmake -B build-rel -DCMAKE_BUILD_TYPE=Release). Not a test: it reports.
"""
import argparse
import multiprocessing
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import e2e_tools  # noqa: E402
from copy_to_pick import start_xvfb  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")
GOALS = {"cpu_full": 1.5, "cpu_empty": 1.2, "thread": 1.1, "memory": 1.1}


def proc_cpu_ms(pid: int) -> float:
    """User + system processor time of the whole process so far (all its threads)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000.0 / TICK


def peak_kb(pid: int) -> int:
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def wait_shown(log: str, name: str, proc, timeout: float):
    """The trace line "NAME shown MS cpu THREAD PROCESS" as (thread ms, process ms)."""
    deadline = time.time() + timeout
    prefix = name + " shown "
    while time.time() < deadline:
        with open(log, errors="replace") as f:
            for line in f:
                if line.startswith(prefix):
                    parts = line.split()
                    return float(parts[4]), float(parts[5])
        if proc.poll() is not None:
            raise RuntimeError(f"{name} ended before its first paint (see {log})")
        time.sleep(0.02)
    raise RuntimeError(f"no first paint of {name} within {timeout:.0f} s")


def wait_settled(pid: int, quiet: float, timeout: float) -> float:
    """Waits until the process used no processor time for `quiet` seconds; its total then."""
    deadline = time.time() + timeout
    last, since = proc_cpu_ms(pid), time.time()
    while time.time() < deadline:
        time.sleep(0.1)
        now = proc_cpu_ms(pid)
        if now != last:
            last, since = now, time.time()
        elif time.time() - since >= quiet:
            return now
    return last


def one_start(cmd, name, env, workdir, quiet):
    log = os.path.join(workdir, name + ".log")
    t0 = time.time()
    with open(log, "w") as out:
        proc = subprocess.Popen(cmd, env=env, cwd=workdir, stdout=subprocess.DEVNULL,
                                stderr=out)
    try:
        thread, process = wait_shown(log, name, proc, 120)
        wall = (time.time() - t0) * 1000.0
        settled = wait_settled(proc.pid, quiet, 60)
        peak = peak_kb(proc.pid)
        return {"thread": thread, "cpu": process, "wall": wall, "settled": settled,
                "peak": peak}
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(20)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def make_shuffled(path: str, count: int) -> None:
    e2e_tools.make_data(path, count)
    with open(path, "rb") as f:
        data = f.read()
    size = e2e_tools.RECORD_SIZE
    records = [data[i:i + size] for i in range(size, len(data), size)]
    random.Random(42).shuffle(records)
    with open(path, "wb") as f:
        f.write(data[:size])
        f.write(b"".join(records))


def burn() -> None:
    while True:
        pass


def median(values):
    return statistics.median(values) if values else float("nan")


def main() -> int:
    build = os.path.join(HERE, "..", "build-rel", "bin")
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", default=os.path.join(build, "QuorixW"))
    ap.add_argument("--bare", default=os.path.join(build, "bare_window"))
    ap.add_argument("--records", type=int, default=65534)
    ap.add_argument("--rounds", type=int, default=9)
    ap.add_argument("--busy", action="store_true", help="a processor load on every core")
    ap.add_argument("--shuffled", action="store_true", help="records out of ID order")
    ap.add_argument("--quiet", type=float, default=1.0,
                    help="seconds without processor use that count as settled")
    args = ap.parse_args()
    for tool in ("Xvfb",):
        if not shutil.which(tool):
            print(f"startup_vs_bare: {tool} is missing (bash scripts/install-deps.sh)")
            return 1
    for exe in (args.program, args.bare):
        if not os.access(exe, os.X_OK):
            print(f"startup_vs_bare: {exe} is not built (cmake --build build-rel "
                  "--target QuorixW bare_window)")
            return 1

    work = tempfile.mkdtemp(prefix="quorix-startup-")
    xvfb, display = start_xvfb()
    wm = None
    load = []
    try:
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QUORIX_TRACE_STARTUP="1",
                   HOME=work, XDG_DATA_HOME=work, XDG_CONFIG_HOME=work, XDG_STATE_HOME=work,
                   XDG_CACHE_HOME=os.path.join(work, "cache"), XDG_RUNTIME_DIR=work,
                   QT_ACCESSIBILITY="0")
        for name in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER"):
            env.pop(name, None)
        if shutil.which("openbox"):
            wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        # The program in a folder of its own (its settings beside it), the data apart.
        progdir = os.path.join(work, "program")
        datadir = os.path.join(work, "data")
        os.makedirs(progdir)
        os.makedirs(datadir)
        program = os.path.join(progdir, "QuorixW")
        shutil.copy2(args.program, program)
        empty = os.path.join(datadir, "empty.dat")
        full = os.path.join(datadir, "full.dat")
        e2e_tools.make_data(empty, 0)
        (make_shuffled if args.shuffled else e2e_tools.make_data)(full, args.records)
        size = os.path.getsize(full)

        kinds = {
            "bare": ([args.bare], "bare"),
            "empty": ([program, empty], "QuorixW"),
            "full": ([program, full], "QuorixW"),
        }

        def clean():
            for d in (progdir, datadir):
                for f in os.listdir(d):
                    if f.endswith(".ini"):
                        os.remove(os.path.join(d, f))

        # One start of each first, unmeasured: libraries and the file into the page cache.
        for cmd, name in kinds.values():
            one_start(cmd, name, env, work, args.quiet)
            clean()
        if args.busy:
            load = [multiprocessing.Process(target=burn, daemon=True)
                    for _ in range(os.cpu_count() or 1)]
            for p in load:
                p.start()

        runs = {k: [] for k in kinds}
        order = list(kinds)
        for r in range(args.rounds):
            for k in order[r % 3:] + order[:r % 3]:
                cmd, name = kinds[k]
                runs[k].append(one_start(cmd, name, env, work, args.quiet))
                clean()

        print(f"start-up to first paint on Xvfb, {args.rounds} rounds"
              f"{', both cores busy' if args.busy else ''}; data file {args.records} records"
              f"{' out of ID order' if args.shuffled else ''}, {size} bytes")
        print("  (ms of processor time; medians)      process  window-thread  settled  "
              "wall   peak kB (min-max)")
        for k in kinds:
            rs = runs[k]
            peaks = [x["peak"] for x in rs]
            print(f"  {k:<36} {median([x['cpu'] for x in rs]):7.0f} "
                  f"{median([x['thread'] for x in rs]):14.0f} "
                  f"{median([x['settled'] for x in rs]):8.0f} "
                  f"{median([x['wall'] for x in rs]):6.0f}  "
                  f"{median(peaks):7.0f} ({min(peaks)}-{max(peaks)})")

        rounds = range(args.rounds)
        cpu_full = [runs["full"][i]["cpu"] / runs["bare"][i]["cpu"] for i in rounds]
        cpu_empty = [runs["empty"][i]["cpu"] / runs["bare"][i]["cpu"] for i in rounds]
        thread = [runs["full"][i]["thread"] / runs["empty"][i]["thread"] for i in rounds]
        memory = [(runs["full"][i]["peak"] - runs["empty"][i]["peak"]) * 1024.0 / size
                  for i in rounds]

        def line(label, values, goal, worst=False):
            text = f"  {label:<52} {median(values):5.2f}"
            if worst:
                text += f"  (largest {max(values):.2f})"
            return text + f"  goal <= {goal}"

        print("ratios (median of the per-round ratios):")
        print(line("process cpu, records / bare window", cpu_full, GOALS["cpu_full"]))
        print(line("process cpu, empty file / bare window", cpu_empty, GOALS["cpu_empty"]))
        print(line("window thread cpu, records / empty file", thread, GOALS["thread"]))
        print(line("peak memory growth / file size", memory, GOALS["memory"], worst=True))
        return 0
    finally:
        for p in load:
            p.terminate()
        if wm:
            wm.terminate()
            wm.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
