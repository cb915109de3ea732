#!/usr/bin/env python3
"""Small helpers of the end-to-end harness that are awkward in bash.

  make-data FILE COUNT        write a data file: "v1.22" header, COUNT records
  selection-owner ATOM        exit 0 when some client owns the X selection ATOM
  mute-owner ATOM             take the X selection ATOM and never answer a request for it
                              (runs until ended)
  title WINDOW                the window's title (UTF-8), read with xprop
  frame-geometry WINDOW       "x y width height" of the frame; client size after it
  ini-sections FILE           the settings file as "section<TAB>key<TAB>value" lines
                              (values decoded from CP932), in file order
  dump-data FILE              one line per 651-byte record: its fields (decoded from
                              CP932) separated by TABs, the header as record 0
  a11y-dump PID               the accessibility tree of the program with process PID:
                              one line per object, "role [name]", indented by depth
  a11y-find PID ROLE NAME     exit 0 when an object of that role and exact name exists
                              (a grid's value cell also by the value it shows)
  a11y-faults PID             what a screen reader would miss (unnamed controls, buttons
                              that take no focus, result lines without new/known); exit 1
                              when there is any
  a11y-focus PID              "role [name]" of the object that has the keyboard focus
  a11y-press PID ROLE NAME    do the first action (press, click) of the first such object
  a11y-centre PID ROLE NAME   "x y": the screen position of the first such object's centre
  a11y-extents PID ROLE NAME  "x y width height": the first such object's screen rectangle
"""
import ctypes
import ctypes.util
import re
import subprocess
import sys

RECORD_SIZE = 651
# (capacity, offset) of each field of a record, in order: ID, Handle, Memo1..7,
# FirstRegist, LastPick.
FIELDS = [(8, 0), (24, 9)] + [(80, 34 + 81 * i) for i in range(7)] + [(24, 601), (24, 626)]


def field_bytes(value: bytes, capacity: int) -> bytes:
    value = value[:capacity]
    return bytes([len(value)]) + value + b"\0" * (capacity - len(value))


def record(values) -> bytes:
    out = bytearray(RECORD_SIZE)
    for (capacity, offset), value in zip(FIELDS, values):
        out[offset:offset + capacity + 1] = field_bytes(value, capacity)
    return bytes(out)


def make_data(path: str, count: int) -> None:
    header = record([b"v1.22"])
    memo_titles = ["memo one", "memo two", "note", "more", "M", "Tokyo", "1990/01/01"]
    with open(path, "wb") as f:
        f.write(header)
        chunk = []
        for i in range(count):
            handle = "ﾊﾝﾄﾞﾙ%05d" % ((i * 7919) % 100000)
            memos = [("%s %d" % (t, i)).encode("cp932") for t in memo_titles]
            stamp = b"2001/02/03 4:05:06"
            values = [b"ABC%05d" % i, handle.encode("cp932")] + memos + [stamp, stamp]
            chunk.append(record(values))
            if len(chunk) == 4096:
                f.write(b"".join(chunk))
                chunk = []
        f.write(b"".join(chunk))


def dump_data(path: str) -> None:
    with open(path, "rb") as f:
        data = f.read()
    for start in range(0, len(data), RECORD_SIZE):
        rec = data[start:start + RECORD_SIZE]
        fields = []
        for capacity, offset in FIELDS:
            n = min(rec[offset], capacity) if offset < len(rec) else 0
            fields.append(rec[offset + 1:offset + 1 + n].decode("cp932", "replace"))
        print("\t".join(fields))
    if len(data) % RECORD_SIZE:
        print("<%d trailing bytes>" % (len(data) % RECORD_SIZE))


def selection_owner(atom_name: str) -> int:
    xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XGetSelectionOwner.restype = ctypes.c_ulong
    xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    if not display:
        return 2
    try:
        atom = xlib.XInternAtom(display, atom_name.encode(), 0)
        return 0 if xlib.XGetSelectionOwner(display, atom) else 1
    finally:
        xlib.XCloseDisplay(display)


def mute_owner(atom_name: str) -> int:
    """Owns the selection with a window of its own and reads no event, so that every
    request for the selection's contents goes unanswered."""
    import time
    xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XCreateSimpleWindow.restype = ctypes.c_ulong
    xlib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
        [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                        ctypes.c_ulong]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    if not display:
        return 2
    window = xlib.XCreateSimpleWindow(display, xlib.XDefaultRootWindow(display),
                                      0, 0, 1, 1, 0, 0, 0)
    atom = xlib.XInternAtom(display, atom_name.encode(), 0)
    xlib.XSetSelectionOwner(display, atom, window, 0)
    xlib.XFlush(display)
    while True:
        time.sleep(3600)


def xprop(window: str, *props: str) -> str:
    return subprocess.run(["xprop", "-id", window, *props], capture_output=True,
                          text=True, encoding="utf-8", errors="replace", timeout=10).stdout


def unquote_xprop(text: str) -> str:
    # xprop prints a string as "..." with \" and \\ escaped (and \n for newlines).
    m = re.search(r'=\s*"(.*)"\s*$', text, re.S)
    if not m:
        return ""
    return re.sub(r"\\(.)", lambda g: {"n": "\n"}.get(g.group(1), g.group(1)), m.group(1))


def title(window: str) -> str:
    name = unquote_xprop(xprop(window, "_NET_WM_NAME"))
    return name if name else unquote_xprop(xprop(window, "WM_NAME"))


def frame_geometry(window: str) -> str:
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True,
                          timeout=10).stdout
    get = lambda key: int(re.search(key + r":\s*(-?\d+)", info).group(1))
    x, y = get("Absolute upper-left X"), get("Absolute upper-left Y")
    w, h = get("Width"), get("Height")
    extents = re.findall(r"-?\d+", xprop(window, "_NET_FRAME_EXTENTS").split("=")[-1])
    left, right, top, bottom = (int(v) for v in extents) if len(extents) == 4 else (0,) * 4
    return "%d %d %d %d client %d %d" % (x - left, y - top, w + left + right,
                                         h + top + bottom, w, h)


def ini_sections(path: str) -> None:
    section = ""
    with open(path, "rb") as f:
        for raw in f.read().split(b"\n"):
            line = raw.rstrip(b"\r")
            if line.startswith(b"[") and line.endswith(b"]"):
                section = line[1:-1].decode("cp932", "replace")
            elif b"=" in line:
                key, value = line.split(b"=", 1)
                print("%s\t%s\t%s" % (section, key.decode("cp932", "replace"),
                                      value.decode("cp932", "replace")))


def atspi():
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
    return Atspi


# Role names that changed between at-spi2-core releases, as the cases write them: 2.46
# (Debian 12) says "push button", 2.56 (Debian 13) "button".
ROLE_NAMES = {"button": "push button"}


def a11y_objects(pid: int, with_objects=False):
    """(depth, role, name) of every accessible object of the process, depth first; with
    the object itself as a fourth item when asked. Roles are named as the cases name them
    (ROLE_NAMES), whichever at-spi2-core release reports them."""
    Atspi = atspi()

    def walk(obj, depth):
        try:
            role = obj.get_role_name()
            item = (depth, ROLE_NAMES.get(role, role), obj.get_name())
            yield item + (obj,) if with_objects else item
            for i in range(obj.get_child_count()):
                child = obj.get_child_at_index(i)
                if child is not None:
                    yield from walk(child, depth + 1)
        except Exception:  # an object that went away while we looked
            return

    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is None or app.get_process_id() != pid:
                continue
        except Exception:
            continue
        yield from walk(app, 0)


def shown_value(obj) -> str:
    try:
        return obj.get_description() or ""
    except Exception:  # an object that went away while we looked
        return ""


# Roles of the objects a user works: each must have a name.
INTERACTIVE_ROLES = {"push button", "toggle button", "check box", "radio button", "combo box",
                     "list", "list item", "table", "table cell", "text", "entry",
                     "password text", "spin button", "slider", "page tab", "menu item"}
ITEM_STATES = {"新規ID", "登録済ID"}


def labelled(obj) -> bool:
    Atspi = atspi()
    try:
        return any(r.get_relation_type() == Atspi.RelationType.LABELLED_BY
                   for r in obj.get_relation_set())
    except Exception:  # an object that went away while we looked
        return False


def a11y_faults(pid: int):
    """What a screen reader user would miss in the program's windows: interactive objects
    without a name, panel buttons (named push buttons of the main window) that cannot take
    the focus, result lines that do not say whether their ID is new."""
    Atspi = atspi()
    result_list = None
    for depth, role, name, obj in a11y_objects(pid, with_objects=True):
        if role in INTERACTIVE_ROLES and not (name or "").strip() and not labelled(obj):
            yield "%s without a name (depth %d)" % (role, depth)
        if role == "combo box" and not labelled(obj):
            # read by its current entry: what it is comes from its label
            yield "combo box [%s] without a label" % name
        if role == "push button":
            try:
                focusable = obj.get_state_set().contains(Atspi.StateType.FOCUSABLE)
            except Exception:
                continue
            if not focusable:
                yield "push button [%s] cannot take the focus" % name
        if role == "list" and name in ("取込結果", "検索結果"):
            result_list = obj
        elif role == "list item" and result_list is not None and \
                obj.get_parent() == result_list and shown_value(obj) not in ITEM_STATES:
            yield "result line [%s] does not say new or known" % name


def main(argv) -> int:
    command, args = argv[1], argv[2:]
    if command == "make-data":
        make_data(args[0], int(args[1]))
    elif command == "dump-data":
        dump_data(args[0])
    elif command == "selection-owner":
        return selection_owner(args[0])
    elif command == "mute-owner":
        return mute_owner(args[0])
    elif command == "title":
        print(title(args[0]))
    elif command == "frame-geometry":
        print(frame_geometry(args[0]))
    elif command == "ini-sections":
        ini_sections(args[0])
    elif command == "a11y-dump":
        for depth, role, name in a11y_objects(int(args[0])):
            print("%s%s [%s]" % ("  " * depth, role, name))
    elif command == "a11y-find":
        # A value cell of the record grid is named by its row's title and shows its value
        # as its description: it is found by either.
        found = any(role == args[1] and (name == args[2] or (
                        role == "table cell" and shown_value(obj) == args[2]))
                    for _, role, name, obj in a11y_objects(int(args[0]), with_objects=True))
        return 0 if found else 1
    elif command == "a11y-faults":
        faults = list(a11y_faults(int(args[0])))
        for fault in faults:
            print(fault)
        return 1 if faults else 0
    elif command == "a11y-focus":
        Atspi = atspi()
        # A view's current line reads as focused whether or not the view has the focus:
        # the control itself tells.
        for _, role, name, obj in a11y_objects(int(args[0]), with_objects=True):
            if role in ("list item", "table cell"):
                continue
            try:
                if obj.get_state_set().contains(Atspi.StateType.FOCUSED):
                    print("%s [%s]" % (role, name))
                    return 0
            except Exception:
                continue
        return 1
    elif command == "a11y-press":
        for _, role, name, obj in a11y_objects(int(args[0]), with_objects=True):
            if role == args[1] and name == args[2]:
                return 0 if atspi().Action.do_action(obj, 0) else 1
        return 1
    elif command == "a11y-centre":
        Atspi = atspi()
        for _, role, name, obj in a11y_objects(int(args[0]), with_objects=True):
            if role == args[1] and name == args[2]:
                r = Atspi.Component.get_extents(obj, Atspi.CoordType.SCREEN)
                print("%d %d" % (r.x + r.width // 2, r.y + r.height // 2))
                return 0
        return 1
    elif command == "a11y-extents":
        Atspi = atspi()
        for _, role, name, obj in a11y_objects(int(args[0]), with_objects=True):
            if role == args[1] and name == args[2]:
                r = Atspi.Component.get_extents(obj, Atspi.CoordType.SCREEN)
                print("%d %d %d %d" % (r.x, r.y, r.width, r.height))
                return 0
        return 1
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
