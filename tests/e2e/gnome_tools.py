#!/usr/bin/env python3
"""Helpers of the headless GNOME Shell cases (gnome_harness.sh); the KWin cases take its
GTK window too.

  keyboard            gives the seat a keyboard and pointer through mutter's remote desktop
                      interface and presses keys read from standard input, a line each:
                      "keys CODE..." presses the evdev key codes in order and lets them go in
                      reverse order (29 46: Ctrl+C); answers "pressed LINE" on standard output
                      (runs until standard input ends)
  copy-window TITLE TEXT
                      a native Wayland GTK window holding TEXT in an entry, all of it selected,
                      so that Ctrl+C in it copies TEXT as any GTK program does; prints
                      "copied TEXT" when the entry has copied (runs until ended)
"""
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gio, GLib  # noqa: E402

KEY_LEFTSHIFT = 42


def keyboard() -> int:
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def proxy(path, interface):
        return Gio.DBusProxy.new_sync(bus, Gio.DBusProxyFlags.NONE, None,
                                      "org.gnome.Mutter.RemoteDesktop", path, interface, None)

    desktop = proxy("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop")
    path = desktop.call_sync("CreateSession", None, Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
    session = proxy(path, "org.gnome.Mutter.RemoteDesktop.Session")
    session.call_sync("Start", None, Gio.DBusCallFlags.NONE, -1, None)

    def key(code: int, down: bool) -> None:
        session.call_sync("NotifyKeyboardKeycode", GLib.Variant("(ub)", (code, down)),
                          Gio.DBusCallFlags.NONE, -1, None)

    # The first key after the keyboard appears is lost while mutter sets up its key map: a
    # Shift press and release takes that place.
    key(KEY_LEFTSHIFT, True)
    key(KEY_LEFTSHIFT, False)
    print("keyboard", path, flush=True)

    loop = GLib.MainLoop()

    def on_input(channel, _condition):
        line = channel.readline()
        if not line:
            loop.quit()
            return False
        words = line.split()
        if words and words[0] == "keys":
            codes = [int(w) for w in words[1:]]
            for code in codes:
                key(code, True)
            for code in reversed(codes):
                key(code, False)
            print("pressed", line.strip(), flush=True)
        return True

    channel = GLib.IOChannel.unix_new(sys.stdin.fileno())
    GLib.io_add_watch(channel, GLib.IO_IN | GLib.IO_HUP, on_input)
    loop.run()
    session.call_sync("Stop", None, Gio.DBusCallFlags.NONE, -1, None)
    return 0


def copy_window(title: str, text: str) -> int:
    from gi.repository import Gtk

    window = Gtk.Window(title=title)
    entry = Gtk.Entry()
    entry.set_text(text)
    window.add(entry)
    window.connect("destroy", Gtk.main_quit)

    def select_all(*_args):
        entry.grab_focus()
        entry.select_region(0, -1)
        return False

    window.connect("focus-in-event", select_all)
    # Each key the window gets, for the case's log.
    window.connect("key-press-event",
                   lambda _w, event: print("key", event.keyval, flush=True) and False)
    def copied(*_args):
        bounds = entry.get_selection_bounds()
        print("copied", entry.get_chars(*bounds) if bounds else "", flush=True)

    entry.connect("copy-clipboard", copied)
    window.show_all()
    select_all()
    Gtk.main()
    return 0


def main(argv) -> int:
    if len(argv) == 2 and argv[1] == "keyboard":
        return keyboard()
    if len(argv) == 4 and argv[1] == "copy-window":
        return copy_window(argv[2], argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
