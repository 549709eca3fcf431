"""Kelvorn's window as an AT-SPI client sees it: the scripts' shared look-ups."""
import sys

import pyatspi
from gi.repository import GLib


def find_application(name):
    """The accessible application of that name once it shows a window; exits after 10 s."""
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name and app.childCount > 0:
                return app
        GLib.usleep(100000)
    sys.exit(f"no accessible application named {name}")


def text_boxes(node, found=None):
    """The text boxes below node, in the order of the tree: the upper box first."""
    found = [] if found is None else found
    if node.getRole() == pyatspi.ROLE_TEXT:
        found.append(node)
    for child in node:
        if child is not None:
            text_boxes(child, found)
    return found
