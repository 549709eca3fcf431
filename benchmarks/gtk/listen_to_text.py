"""A screen reader's ears: listens to every text box's changes, caret and selection, as a
screen reader does, so that the program sends them. Prints "listening" once registered."""
import sys

import pyatspi


def heard(event):
    """Reads what changed, as a screen reader would before speaking it."""
    if event.type.startswith("object:text-changed"):
        _ = event.any_data


for kind in ("object:text-changed", "object:text-caret-moved",
             "object:text-selection-changed"):
    pyatspi.Registry.registerEventListener(heard, kind)
print("listening", flush=True)
sys.stdout.close()
pyatspi.Registry.start()
