"""The keys of atk_parity.py: each chord a user presses in either box, pressed from the same
text and selection in both windows, and what each box then told a screen reader, in order,
with where the box ended.

A chord's news is all in once the focus, moved on by a Tab pressed after it, has reached the
other box: the program takes its keys in order, and tells of each before it takes the next.
"""
import subprocess

import pyatspi

from atk_object_questions import START, clipboard, state_of
from atk_session import wait_for
from atk_text_questions import LONG, set_upper

LOWER_START = "ab cd"


def chord(name, keys, caret, selected=None, box="upper", text=START, pastes=False):
    return {"name": name, "keys": keys, "caret": caret, "selected": selected, "box": box,
            "text": text, "pastes": pastes}


def moves(box, caret):
    found = []
    for key in ("Home", "End", "ctrl+Home", "ctrl+End", "Page_Up", "Page_Down", "ctrl+Left",
                "ctrl+Right", "Left", "Right", "Up", "Down"):
        for shift in ("", "shift+"):
            found.append(chord(f"{shift}{key}", ["key", shift + key], caret, box=box))
    return found


def chords():
    """The key parity's chords, and the caret keys with a selection and at the row's ends."""
    found = [chord(k, ["key", k], 11) for k in (
        "Return", "shift+Return", "ctrl+Return", "alt+Return", "KP_Enter", "Escape",
        "BackSpace", "ctrl+BackSpace", "Delete", "ctrl+Delete", "shift+Delete", "ctrl+a")]
    found += [
        chord("shift+Insert pastes", ["key", "shift+Insert"], 11, pastes=True),
        chord("ctrl+v pastes", ["key", "ctrl+v"], 11, pastes=True),
        chord("ctrl+v over a selection", ["key", "ctrl+v"], 9, (9, 14), pastes=True),
        chord("ctrl+Insert copies", ["key", "ctrl+Insert"], 9, (9, 14)),
        chord("ctrl+c copies", ["key", "ctrl+c"], 9, (9, 14)),
        chord("shift+Delete cuts", ["key", "shift+Delete"], 9, (9, 14)),
        chord("ctrl+x cuts", ["key", "ctrl+x"], 9, (9, 14)),
        chord("ctrl+x cuts backwards", ["key", "ctrl+x"], 14, (14, 9)),
        chord("typing", ["type", "x"], 11),
        chord("typing over a selection", ["type", "x"], 9, (9, 14)),
        chord("typing over a backward selection", ["type", "x"], 14, (14, 9)),
        chord("BackSpace over a selection", ["key", "BackSpace"], 9, (9, 14)),
        chord("Delete over a selection", ["key", "Delete"], 9, (9, 14)),
        chord("Return over a selection", ["key", "Return"], 9, (9, 14)),
        chord("shift+Home at a row's start", ["key", "shift+Home"], 9),
        chord("Home at a row's start", ["key", "Home"], 9),
        chord("shift+End at a row's end", ["key", "shift+End"], 19),
        chord("BackSpace at the start", ["key", "BackSpace"], 0),
        chord("Delete at the end", ["key", "Delete"], len(START)),
        chord("Page_Down in a long text", ["key", "Page_Down"], 2, text=LONG),
        chord("shift+Page_Down in a long text", ["key", "shift+Page_Down"], 2, text=LONG),
        chord("ctrl+End in a long text", ["key", "ctrl+End"], 2, text=LONG),
    ]
    for key in ("Left", "Right", "Up", "Down", "Home", "End", "shift+Home", "shift+End",
                "shift+Left", "shift+Right", "ctrl+Left", "ctrl+shift+Right"):
        found.append(chord(f"{key} with a selection", ["key", key], 9, (9, 14)))
    found += moves("upper", 11)
    found += [chord(k, ["key", k], 6, box="lower", text=LOWER_START) for k in (
        "Return", "Escape", "BackSpace", "Delete", "ctrl+Delete", "shift+Insert", "ctrl+a")]
    found += [
        chord("typing", ["type", "x"], 6, box="lower", text=LOWER_START),
        chord("ctrl+Insert copies", ["key", "ctrl+Insert"], 4, (4, 8), "lower", LOWER_START),
        chord("shift+Delete", ["key", "shift+Delete"], 4, (4, 8), "lower", LOWER_START),
        chord("ctrl+x", ["key", "ctrl+x"], 4, (4, 8), "lower", LOWER_START),
        chord("typing over a selection", ["type", "x"], 4, (4, 8), "lower", LOWER_START),
    ]
    for c in moves("lower", 6):
        c["text"] = LOWER_START
        found.append(c)
    return found


def focus(window, x_window, box):
    subprocess.run(["xdotool", "windowfocus", "--sync", x_window], check=True, timeout=20)
    box.queryComponent().grabFocus()
    wait_for(lambda: box.getState().contains(pyatspi.STATE_FOCUSED), "the focus in the box")


def press(window, x_window, heard, c):
    """One chord from its start; what each box told, and where the box ended."""
    box = window.upper if c["box"] == "upper" else window.lower
    other = window.lower if box == window.upper else window.upper
    set_upper(window, c["text"])
    if c["pastes"]:
        window.upper.queryEditableText().copyText(4, 7)
        wait_for(lambda: clipboard() == START[4:7], "the copy on the clipboard")
    focus(window, x_window, box)
    reader = box.queryText()
    reader.setCaretOffset(c["caret"])
    if c["selected"]:
        reader.addSelection(*c["selected"])
    before = state_of(box)
    heard.clear(other)
    subprocess.run(["xdotool", *c["keys"]], check=True, timeout=20)
    subprocess.run(["xdotool", "key", "Tab"], check=True, timeout=20)
    wait_for(lambda: heard.focus_came_to(other), "the focus after the chord")
    if c["pastes"]:
        wait_for(lambda: state_of(box) != before, "the paste")
    told = heard.told_by(box)
    prefix = f"{c['box']}: {c['name']}"
    said = {f"{prefix}: told": told, f"{prefix}: after": state_of(box)}
    # The lower box follows the upper one as each program sets it, which is no box's own way;
    # a key in the lower box leaves the upper one as it was.
    if box == window.lower:
        said[f"{prefix}: the other box"] = state_of(other)[0]
    return said


def keys(window, x_window, heard):
    said = {}
    for c in chords():
        said.update(press(window, x_window, heard, c))
    return said
