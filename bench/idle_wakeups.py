#!/usr/bin/env python3
"""Wakeups of an idle program, measured from outside on Xvfb with a window manager.

Starts the program on a data file of RECORDS records with nothing unsaved, waits until its
window is painted and its start-up work is done, copies one text with an ID in it (a pick,
then nothing more), and counts the context switches of all its threads (voluntary and not,
from /proc/PID/task/*/status) over SECONDS seconds of idleness. The same for the bare Qt
window the project builds as the baseline, in the same run. Prints each as wakeups a second
and the program's count beside the baseline's.

    python3 bench/idle_wakeups.py [--program build/bin/QuorixW] [--bare build/bin/bare_window]
                                  [--records 65534] [--seconds 30]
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


def switches(pid: int) -> int:
    total = 0
    for status in glob.glob(f"/proc/{pid}/task/*/status"):
        try:
            with open(status) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except OSError:
            pass  # a thread that ended meanwhile
    return total


def wait_for(path: str, prefix: str, timeout: float) -> None:
    deadline = time.time() + timeout
    while time.time() < deadline:
        with open(path, errors="replace") as f:
            if any(line.startswith(prefix) for line in f):
                return
        time.sleep(0.1)
    raise RuntimeError(f"no '{prefix}' in {path} within {timeout:.0f} s")


def idle_rate(cmd, env, log, shown_prefix, seconds, copy=None) -> float:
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
        return (after - before) / seconds
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def main() -> int:
    build = os.path.join(HERE, "..", "build", "bin")
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", default=os.path.join(build, "QuorixW"))
    ap.add_argument("--bare", default=os.path.join(build, "bare_window"))
    ap.add_argument("--records", type=int, default=65534)
    ap.add_argument("--seconds", type=float, default=30.0)
    args = ap.parse_args()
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
        print(f"idle wakeups on X11 over {args.seconds:.0f} s ({args.records} records):")
        print(f"  bare Qt window: {bare:.2f} a second")
        print(f"  QuorixW:        {prog:.2f} a second")
        print(f"  difference:     {prog - bare:+.2f} a second"
              + (f" (ratio {prog / bare:.2f})" if bare > 0 else ""))
        return 0
    finally:
        if wm:
            wm.terminate()
            wm.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
