#!/usr/bin/env python3
"""Wakeups of an idle program, measured from outside on Xvfb with a window manager.

Starts the program on a data file of RECORDS records with nothing unsaved, waits until its
window is painted and its start-up work is done, copies one text with an ID in it (a pick,
then nothing more), and counts the context switches of all its threads (voluntary and not,
from /proc/PID/task/*/status) over SECONDS seconds of idleness. The same for the bare Qt
window the project builds as the baseline, in the same run. Prints each as wakeups a second
and the program's count beside the baseline's. Then the same in a headless sway session, the
program a native Wayland client on data-control (bench/idle_wakeups_sway.sh), unless
--session names only one.

    python3 bench/idle_wakeups.py [--program build/bin/QuorixW] [--bare build/bin/bare_window]
                                  [--records 65534] [--seconds 30] [--session x11|sway|both]
Not a test: it reports.
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import e2e_tools  # noqa: E402
from copy_to_pick import start_xvfb  # noqa: E402


def switches(pid: int) -> dict:
    """The voluntary and involuntary switches of each thread, by thread id."""
    counts = {}
    for status in glob.glob(f"/proc/{pid}/task/*/status"):
        try:
            with open(status) as f:
                counts[status.split("/")[-2]] = sum(
                    int(line.split()[1]) for line in f
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")))
        except OSError:
            pass  # a thread that ended meanwhile
    return counts


def switches_between(before: dict, after: dict):
    """Switches of the threads that lived through the window and of all those started in it;
    with the number of threads started and of those ended (whose count is lost)."""
    n = sum(c - before.get(t, 0) for t, c in after.items())
    return n, len(after.keys() - before.keys()), len(before.keys() - after.keys())


def wait_for(path: str, prefix: str, timeout: float) -> None:
    deadline = time.time() + timeout
    while time.time() < deadline:
        with open(path, errors="replace") as f:
            if any(line.startswith(prefix) for line in f):
                return
        time.sleep(0.1)
    raise RuntimeError(f"no '{prefix}' in {path} within {timeout:.0f} s")


def idle_rate(cmd, env, log, shown_prefix, seconds, copy=None):
    with open(log, "w") as out:
        proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=out)
    try:
        wait_for(log, shown_prefix, 120)
        if copy:
            copy()
        time.sleep(3.0)  # the start-up's and the copy's own work settles
        before = switches(proc.pid)
        time.sleep(seconds)
        after = switches(proc.pid)
        if proc.poll() is not None:
            raise RuntimeError(f"{cmd[0]} ended during the measure")
        n, started, ended = switches_between(before, after)
        return n / seconds, started, ended
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def print_rates(session: str, seconds: float, records: int, bare_rate, prog_rate) -> None:
    def threads(started, ended):
        return f" (threads started {started}, ended {ended})" if started or ended else ""

    bare, prog = bare_rate[0], prog_rate[0]
    print(f"idle wakeups on {session} over {seconds:.0f} s ({records} records):")
    print(f"  bare Qt window: {bare:.2f} a second{threads(*bare_rate[1:])}")
    print(f"  QuorixW:        {prog:.2f} a second{threads(*prog_rate[1:])}")
    print(f"  difference:     {prog - bare:+.2f} a second"
          + (f" (ratio {prog / bare:.2f})" if bare > 0 else ""))


def sway_rates(args) -> int:
    for tool in ("sway", "wl-copy"):
        if not shutil.which(tool):
            print(f"idle_wakeups: {tool} is missing (bash scripts/install-deps.sh --test)")
            return 1
    env = dict(os.environ, QUORIXW_BIN=os.path.abspath(args.program),
               BARE_BIN=os.path.abspath(args.bare))
    run = subprocess.run(["bash", os.path.join(HERE, "idle_wakeups_sway.sh"), str(args.records),
                          str(args.seconds)], env=env, stdout=subprocess.PIPE, text=True)
    rates = {f[0]: (float(f[1]), int(f[2]), int(f[3]))
             for f in (line.split() for line in run.stdout.splitlines()) if len(f) == 4}
    if run.returncode != 0 or "bare" not in rates or "program" not in rates:
        print("idle_wakeups: the sway session failed (its log in the artefacts folder)")
        return 1
    print_rates("sway (native Wayland, data-control)", args.seconds, args.records,
                rates["bare"], rates["program"])
    return 0


def main() -> int:
    build = os.path.join(HERE, "..", "build", "bin")
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", default=os.path.join(build, "QuorixW"))
    ap.add_argument("--bare", default=os.path.join(build, "bare_window"))
    ap.add_argument("--records", type=int, default=65534)
    ap.add_argument("--seconds", type=float, default=30.0)
    ap.add_argument("--session", choices=("x11", "sway", "both"), default="both")
    args = ap.parse_args()
    if args.session == "sway":
        return sway_rates(args)
    for tool in ("Xvfb", "openbox", "xclip"):
        if not shutil.which(tool):
            print(f"idle_wakeups: {tool} is missing (bash scripts/install-deps.sh)")
            return 1

    work = tempfile.mkdtemp(prefix="quorix-idle-")
    xvfb, display = start_xvfb()
    wm = None
    try:
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QUORIX_TRACE_STARTUP="1",
                   HOME=work, XDG_DATA_HOME=work, XDG_CONFIG_HOME=work, XDG_STATE_HOME=work,
                   XDG_RUNTIME_DIR=work)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        data = os.path.join(work, "members.dat")
        e2e_tools.make_data(data, args.records)

        def copy_one():
            subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=b"see ABC00007\n",
                           env=env, check=True)

        bare = idle_rate([args.bare], env, os.path.join(work, "bare.log"), "bare shown",
                         args.seconds)
        prog = idle_rate([args.program, data], env, os.path.join(work, "prog.log"),
                         "QuorixW shown", args.seconds, copy_one)
        print_rates("X11", args.seconds, args.records, bare, prog)
    finally:
        if wm:
            wm.terminate()
            wm.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    if args.session == "both":
        return sway_rates(args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
