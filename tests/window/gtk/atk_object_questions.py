"""The questions of atk_parity.py about the boxes as objects: what the editable text's calls
do and tell, on the upper box and on the read-only lower one; the component (where the box
stands, what is at a point, the focus, its layer, scrolling it into sight); the role, the
states, the interfaces and the attributes.
"""
import subprocess

import pyatspi

from atk_session import settle, wait_for
from atk_text_questions import COORDINATES, LONG, SCROLL_TYPES, set_upper, vertical_bar

START = "one two\r\nthree four\r\none two"


def clipboard():
    found = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                           timeout=20)
    return found.stdout.decode("utf-8", errors="replace") if found.returncode == 0 else None


def state_of(box):
    reader = box.queryText()
    return (reader.getText(0, -1), reader.caretOffset,
            [tuple(reader.getSelection(n)) for n in range(reader.getNSelections())])


def editing(window, heard):
    """Each call of the editable text, from the same start, on each box: its answer, the box
    after it, and what the box told."""
    said = {}
    for box_name, box in (("upper", window.upper), ("lower", window.lower)):
        other = window.lower if box == window.upper else window.upper
        writer = box.queryEditableText()
        reader = box.queryText()
        calls = [
            ("set", lambda: writer.setTextContents("new\r\ntext")),
            ("insert at 3", lambda: writer.insertText(3, "XY", 2)),
            ("insert at -1", lambda: writer.insertText(-1, "Z", 1)),
            ("insert past the end", lambda: writer.insertText(100, "W", 1)),
            ("insert a line break at the start", lambda: writer.insertText(0, "\r\n", 2)),
            ("insert before the selection", lambda: writer.insertText(2, "\u4F60", 3)),
            ("insert at the selection", lambda: writer.insertText(4, "ab", 2)),
            ("insert at the caret", lambda: writer.insertText(11, "ab", 2)),
            ("delete 2-5", lambda: writer.deleteText(2, 5)),
            ("delete backwards", lambda: writer.deleteText(5, 2)),
            ("delete from -1", lambda: writer.deleteText(-1, 3)),
            ("delete to -1", lambda: writer.deleteText(20, -1)),
            ("delete the selection", lambda: writer.deleteText(4, 7)),
            ("delete nothing", lambda: writer.deleteText(3, 3)),
            ("copy 0-3", lambda: writer.copyText(0, 3)),
            ("copy backwards", lambda: writer.copyText(9, 4)),
            ("cut 0-4", lambda: writer.cutText(0, 4)),
        ]
        for name, step in calls:
            set_upper(window, START)
            box.queryText().setCaretOffset(11)
            if name.endswith("selection"):
                reader.addSelection(4, 7)
            before = state_of(box)
            heard.clear(other)
            answer = step()
            heard.sync(other)
            said[f"{box_name}: {name}: answer"] = answer
            said[f"{box_name}: {name}: after"] = state_of(box) if box_name == "upper" else (
                state_of(box) == before)
            said[f"{box_name}: {name}: told"] = heard.told_by(box)
            if name.startswith(("copy", "cut")):
                said[f"{box_name}: {name}: clipboard"] = clipboard()
        said.update(pasting(window, heard, box_name, box, other))
    return said


def pasting(window, heard, box_name, box, other):
    """A paste from the clipboard, which arrives when its owner answers."""
    set_upper(window, START)
    window.upper.queryEditableText().copyText(0, 3)
    wait_for(lambda: clipboard() == "one", "the copy on the clipboard")
    box.queryText().setCaretOffset(2)
    before = state_of(box)
    heard.clear(other)
    answer = box.queryEditableText().pasteText(9)
    if box_name == "upper":
        wait_for(lambda: state_of(box) != before, "the paste")
    heard.sync(other)
    return {f"{box_name}: paste at 9: answer": answer,
            f"{box_name}: paste at 9: after": state_of(box) if box_name == "upper" else (
                state_of(box) == before),
            f"{box_name}: paste at 9: told": heard.told_by(box)}


def described(accessible):
    if accessible is None:
        return None
    return (accessible.getRoleName(), accessible.name, accessible.childCount)


def component(window):
    """Where each box stands, what is at a point over it, its layer and its focus, and the box
    itself scrolled into sight."""
    said = {}
    for box_name, box in (("upper", window.upper), ("lower", window.lower)):
        part = box.queryComponent()
        for name, kind in COORDINATES.items():
            said[f"{box_name} {name} extents"] = tuple(part.getExtents(kind))
            x, y, width, height = part.getExtents(pyatspi.WINDOW_COORDS)
            for px, py in [(x + width // 2, y + height // 2), (x, y), (x - 1, y),
                           (x + width - 1, y + height - 1), (x + width, y + height)]:
                at = part.getAccessibleAtPoint(*window.place(kind, px, py), kind)
                said[f"{box_name} {name} at {px - x},{py - y}"] = described(at)
        said[f"{box_name} size"] = tuple(part.getSize())
        said[f"{box_name} layer"] = int(part.getLayer())
        said[f"{box_name} z-order"] = part.getMDIZOrder()
        said[f"{box_name} alpha"] = part.getAlpha()
        said[f"{box_name} takes the focus"] = part.grabFocus()
        wait_for(lambda: box.getState().contains(pyatspi.STATE_FOCUSED), "the focus")
    set_upper(window, LONG)
    bar = vertical_bar(window.upper)
    for name, kind in SCROLL_TYPES.items():
        bar.currentValue = 100
        settle()
        said[f"scrolled to {name}"] = (window.upper.queryComponent().scrollTo(kind),
                                       bar.currentValue)
    for name, kind in COORDINATES.items():
        said[f"scrolled to a point, {name}"] = window.upper.queryComponent().scrollToPoint(
            kind, 5, 5)
    return said


def states(box):
    return sorted(pyatspi.stateToString(s) for s in box.getState().getStates())


def objects(window):
    """Each box as an object: role, name, interfaces, attributes, relations and states, with
    the focus in it and in the other."""
    said = {}
    boxes = (("upper", window.upper), ("lower", window.lower))
    for box_name, box in boxes:
        said[f"{box_name} role"] = (box.getRole(), box.getRoleName(), box.getLocalizedRoleName())
        said[f"{box_name} name"] = (box.name, box.description)
        said[f"{box_name} interfaces"] = sorted(box.get_interfaces())
        said[f"{box_name} attributes"] = sorted(box.getAttributes())
        said[f"{box_name} children"] = box.childCount
        said[f"{box_name} relations"] = sorted(int(r.getRelationType())
                                               for r in box.getRelationSet())
    for focused_name, focused in boxes:
        focused.queryComponent().grabFocus()
        wait_for(lambda: focused.getState().contains(pyatspi.STATE_FOCUSED), "the focus")
        for box_name, box in boxes:
            said[f"{box_name} states, the focus in the {focused_name} box"] = states(box)
    return said
