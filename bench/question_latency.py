#!/usr/bin/env python3
"""Copy -> the new-ID question on screen, measured from outside on Xvfb with openbox.

A watcher of the X server (x_event_times) reports each new owner of CLIPBOARD with the
server's time (XFixes) and each top-level window mapped, its time taken from the server as
the map is seen. xclip copies a text with one new ID at uneven intervals; the time from the
copy to the frame of the question ("確認") being mapped is the program's latency. Escape
answers the question (Cancel) before the next copy. The baseline in the same run is a bare
XFixes listener (bare_listener) that maps a small window at each copy and withdraws it at a
key, answered the same way. The two take turns in rounds of a few copies, so that a load
that comes and goes on the machine falls on both alike: the listener runs only in its
rounds, the program is stopped (SIGSTOP) in the listener's, whose copies hold no ID. Prints
the medians in the server's milliseconds and in the watcher's microsecond clock, and the
program's median against the baseline's (goal: 2x).

    python3 bench/question_latency.py [--bin build-rel/bin] [--records 65534] [--rounds 8]
                                      [--copies 5] [--settle 2]
--copies is the number of copies in each round; --settle the time given to the program after
its window is shown before the first copy. Not a test: it reports.
"""
import argparse
import os
import queue
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import e2e_tools  # noqa: E402
from copy_to_pick import start_xvfb  # noqa: E402

QUESTION_CAPTION = "確認"
BARE_NAME = "bare_listener"  # "bare listener" as the watcher prints names


class Lines:
    """The lines of a child's stream, read on a thread of their own."""

    def __init__(self, stream):
        self.q: "queue.Queue[str]" = queue.Queue()
        threading.Thread(target=lambda: [self.q.put(l.rstrip("\n")) for l in stream],
                         daemon=True).start()

    def wait(self, test, what: str, timeout: float = 30.0) -> str:
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                line = self.q.get(timeout=0.2)
            except queue.Empty:
                continue
            if test(line):
                return line
        raise RuntimeError(f"timed out waiting for {what}")

    def drain(self) -> None:
        while not self.q.empty():
            self.q.get_nowait()


def end(proc) -> None:
    if proc and proc.poll() is None:
        proc.send_signal(signal.SIGCONT)  # one stopped in a round of the other
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def measure(watch: Lines, env, name: str, texts, server, local) -> None:
    """Copies each text; adds the times from the copy to `name` mapped (server ms, watcher
    ms) to `server` and `local`."""
    for text in texts:
        time.sleep(random.uniform(0.2, 0.4))
        watch.drain()
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode(),
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True)
        copy = watch.wait(lambda l: l.startswith("copy ") and not l.endswith(" 0x0"),
                          "the copy")
        mapped = watch.wait(lambda l: l.startswith("map ") and l.split()[5] == name,
                            f"'{name}' mapped")
        _, c_server, c_local, _ = copy.split()
        _, m_server, m_local, frame, client, _ = mapped.split()
        server.append(int(m_server) - int(c_server))
        local.append((int(m_local) - int(c_local)) / 1000.0)
        subprocess.run(["xdotool", "windowactivate", "--sync", str(int(client, 16)),
                        "key", "Escape"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        watch.wait(lambda l: l == f"unmap {frame}", f"'{name}' answered")


def report(label: str, server, local) -> None:
    print(f"  {label}: median {statistics.median(server):.1f} ms by the server's clock "
          f"(min {min(server)}, max {max(server)}), {statistics.median(local):.2f} ms "
          f"by the watcher's; first copy {local[0]:.2f} ms")


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default=os.path.join(HERE, "..", "build-rel", "bin"))
    ap.add_argument("--records", type=int, default=65534)
    ap.add_argument("--rounds", type=int, default=8)
    ap.add_argument("--copies", type=int, default=5)
    ap.add_argument("--settle", type=float, default=2.0)
    args = ap.parse_args()
    for tool in ("Xvfb", "openbox", "xclip", "xdotool"):
        if not shutil.which(tool):
            print(f"question_latency: {tool} is missing (bash scripts/install-deps.sh --test)")
            return 1
    program = os.path.join(args.bin, "QuorixW")
    watcher = os.path.join(args.bin, "x_event_times")
    bare = os.path.join(args.bin, "bare_listener")

    work = tempfile.mkdtemp(prefix="quorix-question-")
    xvfb, display = start_xvfb()
    procs = []
    try:
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QUORIX_TRACE_STARTUP="1",
                   HOME=work, XDG_DATA_HOME=work, XDG_CONFIG_HOME=work, XDG_STATE_HOME=work,
                   XDG_RUNTIME_DIR=work)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        procs.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL))
        w = subprocess.Popen([watcher], env=env, stdout=subprocess.PIPE, text=True)
        procs.append(w)
        watch = Lines(w.stdout)
        watch.wait(lambda l: l == "ready", "the watcher")
        data = os.path.join(work, "members.dat")
        e2e_tools.make_data(data, args.records)

        p = subprocess.Popen([program, data], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
        procs.append(p)
        Lines(p.stderr).wait(lambda l: l.startswith("QuorixW shown"), "QuorixW shown", 120)
        time.sleep(args.settle)
        bare_server, bare_local, prog_server, prog_local = [], [], [], []
        n = 0
        for _ in range(args.rounds):
            p.send_signal(signal.SIGSTOP)
            b = subprocess.Popen([bare], env=env, stdout=subprocess.PIPE, text=True)
            Lines(b.stdout).wait(lambda l: l == "ready", "the bare listener")
            texts = [f"copy {n + i}: no ID here\n" for i in range(args.copies)]
            measure(watch, env, BARE_NAME, texts, bare_server, bare_local)
            end(b)
            p.send_signal(signal.SIGCONT)
            time.sleep(0.5)  # the copies made while it was stopped: one pass, nothing found
            texts = [f"copy {n + i}: QUE{n + i:05d} さん\n" for i in range(args.copies)]
            measure(watch, env, QUESTION_CAPTION, texts, prog_server, prog_local)
            n += args.copies

        print(f"copy -> new-ID question on screen, {args.records} records, "
              f"{args.rounds} rounds of {args.copies} copies each:")
        report("bare listener", bare_server, bare_local)
        report("QuorixW      ", prog_server, prog_local)
        print(f"  ratio (watcher's clock): "
              f"{statistics.median(prog_local) / statistics.median(bare_local):.2f} (goal 2)")
        bs = statistics.median(bare_server)
        if bs > 0:
            print(f"  ratio (server's clock):  {statistics.median(prog_server) / bs:.2f}")
        return 0
    finally:
        for proc in reversed(procs):
            end(proc)
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
