"""The shape of Kelvorn's window as the stock window takes it: where its client area stands on
the screen and where each box's frame stands in it, "X,Y,W,H X,Y,W,H X,Y,W,H".

  atk_shape.py KELVORN-APPLICATION
"""
import sys

import pyatspi

from kelvorn_accessible import find_application, text_boxes

boxes = text_boxes(find_application(sys.argv[1]))
frame = boxes[0]
while frame.getRole() != pyatspi.ROLE_FRAME:
    frame = frame.parent
window = ",".join(map(str, frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)))
frames = [",".join(map(str, box.parent.queryComponent().getExtents(pyatspi.WINDOW_COORDS)))
          for box in (boxes[0], boxes[-1])]
print(f"{window} {' '.join(frames)}")
