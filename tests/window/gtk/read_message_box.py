"""Kelvorn's message box as a screen reader meets it, through AT-SPI, and the program after it.

  read_message_box.py box      waits for the message box and prints its text and button
  read_message_box.py window   prints what stands in the program's window, one line each
"""
import sys

import pyatspi
from gi.repository import GLib

from kelvorn_accessible import find_application


def nodes(node):
    """The node and everything below it, in the order of the tree."""
    yield node
    for child in node:
        if child is not None:
            yield from nodes(child)


def shown_alert(app):
    for window in app:
        if window is not None and window.getRole() == pyatspi.ROLE_ALERT:
            return window
    return None


app = find_application("kelvorn")
if sys.argv[1] == "box":
    for _ in range(300):
        alert = shown_alert(app)
        if alert is not None:
            break
        GLib.usleep(100000)
    else:
        sys.exit("no message box")
    for node in nodes(alert):
        role = node.getRole()
        # As a screen reader tells what each thing is and how it stands.
        node.getState().getStates()
        if role == pyatspi.ROLE_LABEL and node.name:
            print(f"text: {node.name}")
        elif role == pyatspi.ROLE_PUSH_BUTTON:
            print(f"button: {node.name}")
else:
    for node in nodes(app):
        print(f"{node.getRoleName()}: {len(node.getState().getStates())} states")
