#!/usr/bin/python3
# A stand-in for the desktop portal on a test bus: GlobalShortcuts and Screenshot as the real
# frontend answers them, plus org.brevant.Test.Press to make it emit Activated.
#   portal_standin.py [--no-shortcuts] [--screenshot FILE|--refuse|--silent|--no-screenshot]
# Every call is printed on stdout as one line, e.g. "BindShortcuts hotkey1 SHIFT+F9".
import sys
from gi.repository import Gio, GLib

args = sys.argv[1:]
shortcuts = "--no-shortcuts" not in args
shot_mode, shot_file = "file", None
for i, a in enumerate(args):
    if a == "--screenshot": shot_file = args[i + 1]
    if a in ("--refuse", "--silent", "--no-screenshot"): shot_mode = a[2:]

PATH = "/org/freedesktop/portal/desktop"
XML = "<node>"
if shortcuts:
    XML += """<interface name='org.freedesktop.portal.GlobalShortcuts'>
<method name='CreateSession'><arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>
<method name='BindShortcuts'><arg type='o' direction='in'/><arg type='a(sa{sv})' direction='in'/>
<arg type='s' direction='in'/><arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>
<signal name='Activated'><arg type='o'/><arg type='s'/><arg type='t'/><arg type='a{sv}'/></signal>
</interface>"""
if shot_mode != "no-screenshot":
    XML += """<interface name='org.freedesktop.portal.Screenshot'>
<method name='Screenshot'><arg type='s' direction='in'/><arg type='a{sv}' direction='in'/>
<arg type='o' direction='out'/></method></interface>"""
XML += """<interface name='org.brevant.Test'><method name='Press'><arg type='s' direction='in'/>
<arg type='s' direction='in'/></method></interface></node>"""
SESSION_XML = """<node><interface name='org.freedesktop.portal.Session'>
<method name='Close'/></interface></node>"""

node = Gio.DBusNodeInfo.new_for_xml(XML)
session_iface = Gio.DBusNodeInfo.new_for_xml(SESSION_XML).interfaces[0]
loop = GLib.MainLoop()
conn_holder = {}
last_session = ["/"]

def say(*words):
    print(" ".join(str(w) for w in words), flush=True)

def request_path(sender, token):
    return "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)

def respond(path, code, results):
    conn_holder["c"].emit_signal(None, path, "org.freedesktop.portal.Request", "Response",
                                 GLib.Variant("(ua{sv})", (code, results)))

def call(conn, sender, path, iface, method, params, inv):
    p = params.unpack()
    if method == "CreateSession":
        opts = p[0]
        req = request_path(sender, opts["handle_token"])
        session = "%s/session/%s/%s" % (PATH, sender[1:].replace(".", "_"),
                                        opts["session_handle_token"])
        conn.register_object(session, session_iface,
                             lambda *a: (say("Close"), a[-1].return_value(None)), None, None)
        last_session[0] = session
        say("CreateSession")
        inv.return_value(GLib.Variant("(o)", (req,)))
        respond(req, 0, {"session_handle": GLib.Variant("s", session)})
    elif method == "BindShortcuts":
        session, items, parent, opts = p
        req = request_path(sender, opts["handle_token"])
        for sid, props in items:
            say("BindShortcuts", sid, props.get("preferred_trigger", ""))
        inv.return_value(GLib.Variant("(o)", (req,)))
        bound = [(sid, {"description": GLib.Variant("s", props.get("description", "")),
                        "trigger_description": GLib.Variant("s", props.get("preferred_trigger", ""))})
                 for sid, props in items]
        respond(req, 0, {"shortcuts": GLib.Variant("a(sa{sv})", bound)})
    elif method == "Screenshot":
        parent, opts = p
        req = request_path(sender, opts["handle_token"])
        say("Screenshot", "interactive=%s" % opts.get("interactive"))
        inv.return_value(GLib.Variant("(o)", (req,)))
        if shot_mode == "refuse":
            respond(req, 2, {})
        elif shot_mode == "file":
            respond(req, 0, {"uri": GLib.Variant("s", Gio.File.new_for_path(shot_file).get_uri())})
    elif method == "Press":
        sid, session = p
        session = session or last_session[0]
        conn.emit_signal(None, PATH, "org.freedesktop.portal.GlobalShortcuts", "Activated",
                         GLib.Variant("(osta{sv})", (session, sid, 0, {})))
        inv.return_value(None)

def on_bus(conn, name):
    conn_holder["c"] = conn
    for iface in node.interfaces:
        conn.register_object(PATH, iface, call, None, None)

def on_name(conn, name):
    say("ready")

Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop",
                 Gio.BusNameOwnerFlags.NONE, on_bus, on_name, lambda c, n: loop.quit())
loop.run()
