"""What a screen reader meets in Kelvorn's window, through AT-SPI.

Prints one line per fact, "name: value", for accessibility_test.sh to check:
the text boxes found, both boxes' text, the lower box's states, and its text after the upper box
changes (typed with xdotool), with the text-changed events that came from it.
"""
import subprocess
import sys

import pyatspi
from gi.repository import GLib

from kelvorn_accessible import find_application, text_boxes


def text_of(box):
    text = box.queryText()
    return text.getText(0, -1)


app = find_application(sys.argv[1])
boxes = text_boxes(app)
print(f"text boxes: {len(boxes)}")
upper, lower = boxes[0], boxes[-1]
print(f"upper text: {text_of(upper)!r}")
print(f"lower text: {text_of(lower)}")
states = lower.getState()
print(f"lower read-only: {states.contains(pyatspi.STATE_READ_ONLY)}")
print(f"lower editable: {states.contains(pyatspi.STATE_EDITABLE)}")
print(f"lower multi-line: {states.contains(pyatspi.STATE_MULTI_LINE)}")

changed = []


def on_text_changed(event):
    if event.source == lower:
        changed.append(f"{event.type} {event.detail1} {event.detail2}")


def type_into_upper():
    subprocess.run(["xdotool", "type", "--window", sys.argv[2], "A"], check=True)
    return False


pyatspi.Registry.registerEventListener(on_text_changed, "object:text-changed")
GLib.timeout_add(300, type_into_upper)
GLib.timeout_add(2000, lambda: pyatspi.Registry.stop())
pyatspi.Registry.start()
print(f"lower changes told: {'; '.join(changed)}")
print(f"lower text after typing: {text_of(lower)}")
