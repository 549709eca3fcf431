"""Where Kelvorn's text boxes stand in its window, through AT-SPI.

Prints "window WIDTH HEIGHT" and then "box X Y WIDTH HEIGHT" for each text box with its frame
and scroll bar, in the window's coordinates, for density_test.sh to check.
"""
import sys

import pyatspi
from gi.repository import GLib


def find_application(name):
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name and app.childCount > 0:
                return app
        GLib.usleep(100000)
    sys.exit(f"no accessible application named {name}")


def text_boxes(node, found):
    if node.getRole() == pyatspi.ROLE_TEXT:
        found.append(node)
    for child in node:
        if child is not None:
            text_boxes(child, found)
    return found


app = find_application(sys.argv[1])
window = app[0].queryComponent().getExtents(pyatspi.WINDOW_COORDS)
print(f"window {window.width} {window.height}")
for box in text_boxes(app, []):
    extents = box.parent.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    print(f"box {extents.x} {extents.y} {extents.width} {extents.height}")
