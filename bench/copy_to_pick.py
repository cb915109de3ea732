#!/usr/bin/env python3
"""Copy -> record shown, measured from outside on Xvfb with a real copying client (xclip).

Starts the program on a data file of RECORDS records (65,534 by default), then copies one
known ID at a time with xclip at uneven intervals and reads from the program's pick trace
(QUORIX_TRACE_PICK) the moment the record was on display. Prints the median time from the
start of the copy to the record shown, beside the median cost of the copy itself (xclip
returning after taking the clipboard) in the same run, and the difference of the two.

    python3 bench/copy_to_pick.py [--program build/bin/QuorixW] [--records 65534] [--copies 40]
"""
import argparse
import os
import queue
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import e2e_tools  # noqa: E402


def now_ms() -> float:
    return time.time() * 1000.0


def start_xvfb():
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=(w,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(w)
    with os.fdopen(r) as f:
        display = f.readline().strip()
    return xvfb, ":" + display


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", default=os.path.join(HERE, "..", "build", "bin", "QuorixW"))
    ap.add_argument("--records", type=int, default=65534)
    ap.add_argument("--copies", type=int, default=40)
    args = ap.parse_args()
    for tool in ("Xvfb", "xclip"):
        if not shutil.which(tool):
            print(f"copy_to_pick: {tool} is missing (bash scripts/install-deps.sh)")
            return 1

    work = tempfile.mkdtemp(prefix="quorix-bench-")
    xvfb, display = start_xvfb()
    prog = None
    try:
        data = os.path.join(work, "members.dat")
        e2e_tools.make_data(data, args.records)
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QUORIX_TRACE_PICK="1",
                   QUORIX_TRACE_STARTUP="1", HOME=work, XDG_DATA_HOME=work,
                   XDG_CONFIG_HOME=work, XDG_RUNTIME_DIR=work)
        env.pop("WAYLAND_DISPLAY", None)
        prog = subprocess.Popen([args.program, data], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
        lines: "queue.Queue[str]" = queue.Queue()
        threading.Thread(target=lambda: [lines.put(l) for l in prog.stderr], daemon=True).start()

        def wait_line(prefix: str, timeout: float = 30.0) -> str:
            deadline = time.time() + timeout
            while time.time() < deadline:
                try:
                    line = lines.get(timeout=0.2)
                except queue.Empty:
                    continue
                if line.startswith(prefix):
                    return line
            raise RuntimeError(f"no '{prefix}' from the program")

        wait_line("QuorixW shown ", 120)
        time.sleep(1.0)  # the start-up's own clipboard pass
        shown, copies, after = [], [], []
        xenv = dict(os.environ, DISPLAY=display)
        for i in range(args.copies):
            time.sleep(random.uniform(0.15, 0.35))
            rid = "ABC%05d" % random.randrange(args.records)
            text = f"copy {i}: {rid} さん\n"
            start = now_ms()
            subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode(),
                           env=xenv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           check=True)
            copies.append(now_ms() - start)
            line = wait_line(f"QuorixW record shown ")
            _, _, _, ms, got = line.split()
            if got != rid:
                raise RuntimeError(f"shown {got}, copied {rid}")
            shown.append(float(ms) - start)
            after.append(float(ms) - start - copies[-1])
        med_shown, med_copy = statistics.median(shown), statistics.median(copies)
        print(f"copy -> record shown, {args.records} records, {args.copies} copies:")
        print(f"  median {med_shown:.1f} ms (min {min(shown):.1f}, max {max(shown):.1f})")
        print(f"  the copy itself (xclip): median {med_copy:.1f} ms")
        print(f"  from the copy's end to the record shown: median {statistics.median(after):.1f} ms")
        print(f"  ratio shown/copy: {med_shown / med_copy:.2f}")
        return 0
    finally:
        if prog:
            prog.terminate()
            try:
                prog.wait(5)
            except subprocess.TimeoutExpired:
                prog.kill()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
