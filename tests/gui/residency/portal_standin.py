#!/usr/bin/python3
"""A stand-in for the desktop portal's global shortcuts on a private session bus.

Speaks org.freedesktop.portal.GlobalShortcuts and org.freedesktop.host.portal.Registry at
/org/freedesktop/portal/desktop under org.freedesktop.portal.Desktop, answers every request
through org.freedesktop.portal.Request.Response, and writes each call it receives as one
JSON line to the log file. org.quorixw.test.StandIn.Press(token) emits Activated for the
last session's shortcut "show" with that activation token. With "kde", it answers as KDE's
portal does from Plasma 5.27 up to 6.0: only the shortcuts given in CreateSession's options
are bound, and BindShortcuts answers with an empty list; a session is closed through
org.freedesktop.portal.Session.Close. With "gnome", it answers as GNOME 48's portal does for
an installed program: BindShortcuts is answered only after a while (the user's "Add" in
GNOME's dialog), with response 2 and the bound shortcut listed. With "gnome-noapp", as the
same portal does for a program it finds no desktop entry of: Register fails with "App info
not found" and the session is refused (response 2).

It speaks org.freedesktop.portal.Background too: RequestBackground is granted with the
autostart asked for; with "deny", as a user who refuses the program to run in the background
(response 0, background and autostart false); with "cancel", as a dialog cancelled
(response 1).

    portal_standin.py LOGFILE [kde|gnome|gnome-noapp|deny|cancel]
"""
import json
import sys

from gi.repository import Gio, GLib

XML = """
<node>
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="a(sa{sv})" name="shortcuts" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <signal name="Activated">
      <arg type="o" name="session_handle"/>
      <arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/>
      <arg type="a{sv}" name="options"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.host.portal.Registry">
    <method name="Register">
      <arg type="s" name="app_id" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
    </method>
  </interface>
  <interface name="org.freedesktop.portal.Session">
    <method name="Close"/>
  </interface>
  <interface name="org.freedesktop.portal.Background">
    <method name="RequestBackground">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
  </interface>
  <interface name="org.quorixw.test.StandIn">
    <method name="Press">
      <arg type="s" name="token" direction="in"/>
    </method>
  </interface>
</node>
"""

PATH = "/org/freedesktop/portal/desktop"
log = open(sys.argv[1], "a", buffering=1)
MODE = sys.argv[2] if len(sys.argv) > 2 else ""
KDE = MODE == "kde"
state = {"session": None, "bound": []}


def record(**entry):
    log.write(json.dumps(entry) + "\n")


def request_path(sender, token):
    return "%s/request/%s/%s" % (PATH, sender.lstrip(":").replace(".", "_"), token)


def respond(conn, path, results, response=0, after_ms=0):
    # The answer comes after the call has returned, as a portal's does.
    def emit():
        conn.emit_signal(None, path, "org.freedesktop.portal.Request", "Response",
                         GLib.Variant("(ua{sv})", (response, results)))
        return False
    if after_ms:
        GLib.timeout_add(after_ms, emit)
    else:
        GLib.idle_add(emit)


def on_call(conn, sender, path, iface, method, params, invocation):
    args = params.unpack()
    if method == "Register":
        record(call="Register", app_id=args[0])
        if MODE == "gnome-noapp":
            invocation.return_dbus_error("org.freedesktop.portal.Error.Failed",
                                         "App info not found for '%s'" % args[0])
            return
        invocation.return_value(None)
    elif method == "CreateSession":
        options = args[0]
        session = "%s/session/%s/%s" % (PATH, sender.lstrip(":").replace(".", "_"),
                                        options.get("session_handle_token", "s"))
        state["session"] = session
        record(call="CreateSession", options=options)
        if KDE:
            state["bound"] = [s[0] for s in options.get("shortcuts", [])]
            conn.register_object(session, state["session_iface"], on_call, None, None)
        handle = request_path(sender, options.get("handle_token", "t"))
        invocation.return_value(GLib.Variant("(o)", (handle,)))
        if MODE == "gnome-noapp":
            state["session"] = None
            respond(conn, handle, {}, response=2)
            return
        respond(conn, handle, {"session_handle": GLib.Variant("s", session)})
    elif method == "BindShortcuts":
        session, shortcuts, parent, options = args
        record(call="BindShortcuts", session=session, shortcuts=shortcuts, parent=parent)
        handle = request_path(sender, options.get("handle_token", "b"))
        invocation.return_value(GLib.Variant("(o)", (handle,)))
        if KDE:
            respond(conn, handle, {"shortcuts": GLib.Variant("a(sa{sv})", [])})
        elif MODE == "gnome":
            state["bound"] = [s[0] for s in shortcuts]
            listed = [(s[0], {"description": GLib.Variant("s", s[1].get("description", "")),
                              "trigger_description": GLib.Variant("s", "Ctrl+Shift+Q")})
                      for s in shortcuts]
            respond(conn, handle, {"shortcuts": GLib.Variant("a(sa{sv})", listed)},
                    response=2, after_ms=300)
        else:
            state["bound"] = [s[0] for s in shortcuts]
            respond(conn, handle, {})
    elif method == "RequestBackground":
        parent, options = args
        record(call="RequestBackground", parent=parent, options=options)
        handle = request_path(sender, options.get("handle_token", "r"))
        invocation.return_value(GLib.Variant("(o)", (handle,)))
        if MODE == "cancel":
            respond(conn, handle, {}, response=1)
        else:
            granted = MODE != "deny"
            respond(conn, handle, {
                "background": GLib.Variant("b", granted),
                "autostart": GLib.Variant("b", granted and options.get("autostart", False))})
    elif method == "Close":
        record(call="Close", session=path)
        if state["session"] == path:
            state["session"] = None
        invocation.return_value(None)
    elif method == "Press":
        record(call="Press", token=args[0])
        if "show" not in state["bound"]:
            invocation.return_value(None)
            return
        conn.emit_signal(None, PATH, "org.freedesktop.portal.GlobalShortcuts", "Activated",
                         GLib.Variant("(osta{sv})", (state["session"] or "/", "show", 1,
                                                     {"activation_token": GLib.Variant("s", args[0])})))
        invocation.return_value(None)


def on_get(conn, sender, path, iface, prop):
    return GLib.Variant("u", 1)


def on_bus(conn, name):
    info = Gio.DBusNodeInfo.new_for_xml(XML)
    for iface in info.interfaces:
        if iface.name == "org.freedesktop.portal.Session":
            state["session_iface"] = iface
            continue
        conn.register_object(PATH, iface, on_call, on_get, None)


def on_name(conn, name):
    record(call="ready")


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop",
                 Gio.BusNameOwnerFlags.NONE, on_bus, on_name, lambda *a: sys.exit(1))
GLib.MainLoop().run()
