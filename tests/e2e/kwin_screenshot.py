#!/usr/bin/env python3
"""kwin_screenshot.py OUT.png: saves KWin's whole workspace, as the user sees it, through
KWin's screenshot interface on the session bus (org.kde.KWin.ScreenShot2). KWin must run
with KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1: it otherwise answers only the programs its
desktop files allow. Exit status 1, with the reason on stderr, when no picture came."""
import os
import subprocess
import sys

from gi.repository import Gio, GLib

# QImage formats whose bytes are B, G, R, A (or X) on a little-endian machine.
BGRA_FORMATS = {4, 5, 6}  # RGB32, ARGB32, ARGB32_Premultiplied


def main():
    out = sys.argv[1]
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    read_end, write_end = os.pipe()
    fds = Gio.UnixFDList.new()
    index = fds.append(write_end)
    os.close(write_end)
    try:
        reply, _ = bus.call_with_unix_fd_list_sync(
            "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
            "CaptureWorkspace", GLib.Variant("(a{sv}h)", ({}, index)),
            GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE, 15000, fds, None)
    except GLib.Error as e:
        sys.exit(f"kwin_screenshot: {e.message}")
    del fds  # our copy of the write end: the bytes end when KWin closes its own
    data = b""
    with os.fdopen(read_end, "rb") as r:
        while chunk := r.read(1 << 16):
            data += chunk
    meta = reply.unpack()[0]
    width, height = meta.get("width", 0), meta.get("height", 0)
    stride, fmt = meta.get("stride", width * 4), meta.get("format", 0)
    if not width or not height or fmt not in BGRA_FORMATS or len(data) < stride * height:
        sys.exit(f"kwin_screenshot: {len(data)} bytes, {meta}")
    rows = b"".join(data[y * stride:y * stride + width * 4] for y in range(height))
    subprocess.run(["convert", "-size", f"{width}x{height}", "-depth", "8", "bgra:-",
                    "-alpha", "off", out], input=rows, check=True)


main()
