# A GTK 3 label for the text tests: black on white in the given Pango font, at a given place.
# Prints "shown" once the window is up.
# Usage: gtk_label.py X Y "PANGO FONT" TEXT
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk

x, y, font, text = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
css = Gtk.CssProvider()
css.load_from_data(
    ("window { background: white; } label { color: black; font: %s; }" % font).encode())
Gtk.StyleContext.add_provider_for_screen(Gdk.Screen.get_default(), css, 800)
window = Gtk.Window(type=Gtk.WindowType.POPUP)
window.move(x, y)
label = Gtk.Label(label=text)
for side in ("start", "end", "top", "bottom"):
    getattr(label, "set_margin_" + side)(10)
window.add(label)
window.show_all()
print("shown", flush=True)
Gtk.main()
