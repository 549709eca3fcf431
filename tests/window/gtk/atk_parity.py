"""What a screen reader asks of a text box through AT-SPI beyond the units that atspi_table.py
reads, and what it hears: where characters and ranges stand and what lies at a point or in a
rectangle, a substring scrolled into sight, the caret and the selections at their edges, the
editable text's calls, the component, the role and the states, and the news of every key a
user presses, in order. Asked of Kelvorn's boxes and of GTK's own text views in a window of
the same shape; every answer must be the same.

  atk_parity.py KELVORN-APPLICATION STOCK-APPLICATION KELVORN-X-WINDOW STOCK-X-WINDOW [GROUP...]

Prints each difference and a count by group; exits non-zero when there is any.
"""
import sys
import time

from atk_keys import keys
from atk_object_questions import component, editing, objects
from atk_session import Heard, wait_for
from atk_text_questions import (Window, bounded_ranges, characters, extents, hits,
                                scrolling, selections, units)
from kelvorn_accessible import find_application, text_boxes

# Answers that part from GTK's view on purpose, or by a rule another part of the parity suite
# mends: the group, what the question names, and why. They may differ or agree.
DIFFERENCES = [
    ("hits", "\u05E9\u05DC\u05D5\u05DD",
     "over right-to-left text GTK's view answers the character beside the one under the point "
     "(it steps back from a place past a character's middle as in left-to-right text); this "
     "box answers the one under it"),
    ("extents", "'\u05E9\u05DC\u05D5\u05DD \u05E2",
     "a right-to-left row stands a pixel right of where GTK's view puts it: the row as drawn, "
     "the shaping's row"),
    ("keys", "upper: Up with a selection:",
     "Up with a selection moves from its edge, not from the caret: the key parity's row"),
    ("keys", "upper: ctrl+Left with a selection:",
     "Ctrl+Left with a selection goes a word back from the caret, where GTK's view goes from "
     "the selection's start: caret motion, the key parity's"),
]


def known(group, question):
    return next((why for g, named, why in DIFFERENCES if g == group and named in question), None)


GROUPS = {
    "extents": lambda window, x_window, heard: extents(window),
    "hits": lambda window, x_window, heard: hits(window),
    "bounded ranges": lambda window, x_window, heard: bounded_ranges(window),
    "characters": lambda window, x_window, heard: characters(window),
    "units": lambda window, x_window, heard: units(window),
    "selections": lambda window, x_window, heard: selections(window),
    "scrolling": lambda window, x_window, heard: scrolling(window),
    "editing": lambda window, x_window, heard: editing(window, heard),
    "component": lambda window, x_window, heard: component(window),
    "objects": lambda window, x_window, heard: objects(window),
    "keys": keys,
}


def window_of(application):
    boxes = text_boxes(find_application(application))
    return Window(boxes[0], boxes[-1])


def listened(window, heard):
    """The program sends only the events a client listens to, once it has heard that one
    does: a move of each box's caret comes through before anything counts."""
    for box in (window.upper, window.lower):
        reader = box.queryText()
        reader.setCaretOffset(1 if reader.caretOffset != 1 else 0)
        wait_for(lambda: any(e.source == box and e.type == "object:text-caret-moved"
                             for e in heard.events), "the first news")


def main():
    ours, theirs = window_of(sys.argv[1]), window_of(sys.argv[2])
    x_windows = {id(ours): sys.argv[3], id(theirs): sys.argv[4]}
    groups = sys.argv[5:] or list(GROUPS)
    heard = Heard()
    for window in (ours, theirs):
        listened(window, heard)
    failed = 0
    for group in groups:
        began = time.monotonic()
        answers = [GROUPS[group](w, x_windows[id(w)], heard) for w in (ours, theirs)]
        differences = 0
        reasons = set()
        for question, answer in answers[1].items():
            if answers[0].get(question) == answer:
                continue
            why = known(group, question)
            if why:
                reasons.add(why)
                continue
            differences += 1
            print(f"{group}: {question}: ours {answers[0].get(question)!r}, GTK's {answer!r}")
        for why in sorted(reasons):
            print(f"{group}: known: {why}")
        print(f"{group}: {len(answers[1])} answers compared, {differences} differ "
              f"({time.monotonic() - began:.0f} s)")
        failed += differences
    return 1 if failed else 0


sys.exit(main())
