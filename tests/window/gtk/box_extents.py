"""Where Kelvorn's text boxes stand in its window, through AT-SPI.

Prints "window WIDTH HEIGHT" and then "box X Y WIDTH HEIGHT" for each text box with its frame
and scroll bar, in the window's coordinates, for density_test.sh to check.
"""
import sys

import pyatspi

from kelvorn_accessible import find_application, text_boxes

app = find_application(sys.argv[1])
window = app[0].queryComponent().getExtents(pyatspi.WINDOW_COORDS)
print(f"window {window.width} {window.height}")
for box in text_boxes(app):
    extents = box.parent.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    print(f"box {extents.x} {extents.y} {extents.width} {extents.height}")
