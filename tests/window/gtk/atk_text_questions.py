"""The questions of atk_parity.py, each group a function of one window's boxes that answers a
dictionary, question to answer; the same questions are asked of both windows and every answer
must agree. The two windows stand in the same place on the screen, so that every place read
in any coordinates must be the same.
"""
import pyatspi

from atk_session import call, settle, wait_for

SCREEN, WINDOW, PARENT = pyatspi.DESKTOP_COORDS, pyatspi.WINDOW_COORDS, 2
COORDINATES = {"screen": SCREEN, "window": WINDOW, "parent": PARENT}

TEXTS = [
    "Hello, world. It's   a test!\r\nSecond line, to go? Oh, no.\r\n\r\n end",
    "ab\r\n\r\ncd\r\nef",
    "\r\nab\ncd\rx\r\n",
    "a\tb\u2028c\u2029d\u0085e",
    "ab\U0001F600c\u0301d \u4F60\u597D",
    "",
]
# Right-to-left text, in a left-to-right row and in a row of its own.
RIGHT_TO_LEFT = ["abc \u05E9\u05DC\u05D5\u05DD def", "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"]
# Rows enough to scroll: forty lines, each shorter than the box is wide.
LONG = "".join(f"Line {n} of the long text, with some words.\r\n" for n in range(40))
SCROLL_TYPES = {"top left": pyatspi.SCROLL_TOP_LEFT, "bottom right": pyatspi.SCROLL_BOTTOM_RIGHT,
                "top edge": pyatspi.SCROLL_TOP_EDGE, "bottom edge": pyatspi.SCROLL_BOTTOM_EDGE,
                "left edge": pyatspi.SCROLL_LEFT_EDGE, "right edge": pyatspi.SCROLL_RIGHT_EDGE,
                "anywhere": pyatspi.SCROLL_ANYWHERE}


class Window:
    """One program's window as the client sees it: its boxes and its frame."""

    def __init__(self, upper, lower):
        self.upper = upper
        self.lower = lower
        frame = upper
        while frame.getRole() != pyatspi.ROLE_FRAME:
            frame = frame.parent
        self.frame = frame

    def place(self, coordinates, x, y):
        """A point of the client area on the screen in screen coordinates; as it is otherwise."""
        if coordinates != SCREEN:
            return x, y
        left, top, _, _ = self.frame.queryComponent().getExtents(SCREEN)
        return x + left, y + top


def set_upper(window, text):
    window.upper.queryEditableText().setTextContents(text)
    reader = window.upper.queryText()
    wait_for(lambda: reader.getText(0, -1) == text, "the upper box's new text")
    escapes = "".join(f"\\x{b:02X}" for b in text.encode("utf-8"))
    lower = window.lower.queryText()
    wait_for(lambda: lower.getText(0, -1) == escapes, "the lower box's escapes")


def box_area(box):
    return box.queryComponent().getExtents(WINDOW)


def ranges(count, every):
    """Ranges of the text: every one when every, else those one, two, three, seven and
    fifteen characters long and those to the end and past it. ATK itself refuses an empty range
    or one that starts before the text, with a critical warning, before either box is asked."""
    for start in range(0, count + 1):
        for end in range(start + 1, count + 2):
            if every or end - start in (1, 2, 3, 7, 15) or end >= count:
                yield start, end


def extents(window):
    """Where each character and each range stands, in every kind of coordinates; the ranges
    of the window's coordinates every one of a short text."""
    said = {}
    box = window.upper
    reader = box.queryText()
    for text in TEXTS + RIGHT_TO_LEFT:
        set_upper(window, text)
        count = reader.characterCount
        for name, kind in COORDINATES.items():
            for offset in range(-1, count + 2):
                said[f"{text!r} {name} extents of {offset}"] = tuple(
                    reader.getCharacterExtents(offset, kind))
            for start, end in ranges(count, kind == WINDOW and count < 20):
                said[f"{text!r} {name} extents of {start}-{end}"] = tuple(
                    reader.getRangeExtents(start, end, kind))
    return said


def points(box, right_to_left):
    """Points over the box and around it: each row's top, middle and bottom pixel and those
    above and below the rows, from left of the box across its text, and at its right edge,
    across the text there too where right-to-left rows stand against it."""
    x, y, width, height = box_area(box)
    ys = sorted({y + d for d in (-3, -1)} | {y + 14 * row + d for row in range(6)
                                             for d in (0, 7, 13)} | {y + height - 1, y + height})
    reach = 100 if right_to_left else 3
    xs = sorted({x + d for d in range(-3, 160, 2)} | {x + width - d for d in range(-2, reach, 2)})
    return [(px, py) for py in ys for px in xs]


def hits(window):
    """The character at a point, and whether the box holds the point: in the window's
    coordinates at every point, in the others at every fifth."""
    said = {}
    box = window.upper
    reader = box.queryText()
    component = box.queryComponent()
    for text in TEXTS + RIGHT_TO_LEFT:
        set_upper(window, text)
        for n, (px, py) in enumerate(points(box, text in RIGHT_TO_LEFT)):
            for name, kind in COORDINATES.items():
                if kind != WINDOW and n % 5:
                    continue
                x, y = window.place(kind, px, py)
                said[f"{text!r} {name} offset at {px},{py}"] = reader.getOffsetAtPoint(x, y, kind)
                if n % 5 == 0:
                    said[f"{text!r} {name} contains {px},{py}"] = component.contains(x, y, kind)
    return said


CLIPS = {"none": 0, "min": 1, "max": 2, "both": 3}


def rectangles(box):
    """Rectangles over one row or more, whole or in part, and beside the text."""
    x, y, width, height = box_area(box)
    return [(x, y, width, height), (x, y, width, 28), (x, y + 14, width, 28),
            (x + 2, y, 30, 14), (x + 20, y + 5, 40, 20), (x + 20, y + 5, 20, 40),
            (x, y + 3, 200, 20), (x + 30, y + 14, 60, 5), (x + 12, y, 5, 14),
            (x + 2, y + 2, 1, 1), (x, y + 60, width, 50), (x - 50, y - 50, 20, 20)]


def bounded_ranges(window):
    """The text in a rectangle, clipped at its edges as asked."""
    said = {}
    box = window.upper
    for text in TEXTS:
        set_upper(window, text)
        for rectangle in rectangles(box):
            for name, kind in COORDINATES.items():
                x, y = window.place(kind, *rectangle[:2])
                for x_name, x_clip in CLIPS.items():
                    for y_name, y_clip in CLIPS.items():
                        ranges = call(box, "Text", "GetBoundedRanges", "(iiiiuuu)",
                                      (x, y, rectangle[2], rectangle[3], kind, x_clip, y_clip),
                                      "(a(iisv))")[0]
                        said[f"{text!r} {name} ranges in {rectangle} clipped {x_name} "
                             f"{y_name}"] = [(s, e, t) for s, e, t, _ in ranges]
    return said


BOUNDARIES = {"char": pyatspi.TEXT_BOUNDARY_CHAR, "word start": pyatspi.TEXT_BOUNDARY_WORD_START,
              "word end": pyatspi.TEXT_BOUNDARY_WORD_END,
              "sentence start": pyatspi.TEXT_BOUNDARY_SENTENCE_START,
              "sentence end": pyatspi.TEXT_BOUNDARY_SENTENCE_END,
              "line start": pyatspi.TEXT_BOUNDARY_LINE_START,
              "line end": pyatspi.TEXT_BOUNDARY_LINE_END}
GRANULARITIES = {"char": pyatspi.TEXT_GRANULARITY_CHAR, "word": pyatspi.TEXT_GRANULARITY_WORD,
                 "sentence": pyatspi.TEXT_GRANULARITY_SENTENCE,
                 "line": pyatspi.TEXT_GRANULARITY_LINE,
                 "paragraph": pyatspi.TEXT_GRANULARITY_PARAGRAPH}


def read_units(reader, offsets, prefix):
    said = {}
    for offset in offsets:
        for name, boundary in BOUNDARIES.items():
            said[f"{prefix} before {offset} {name}"] = tuple(
                reader.getTextBeforeOffset(offset, boundary))
            said[f"{prefix} at {offset} {name}"] = tuple(reader.getTextAtOffset(offset, boundary))
            said[f"{prefix} after {offset} {name}"] = tuple(
                reader.getTextAfterOffset(offset, boundary))
        for name, granularity in GRANULARITIES.items():
            said[f"{prefix} string at {offset} {name}"] = tuple(
                reader.getStringAtOffset(offset, granularity))
    return said


def units(window):
    """The read-only box read by every unit at every offset and past both ends, as
    atspi_table.py reads the upper one (escapes of one row, which both boxes wrap alike), with
    the look of its text; and the upper box read past both ends of each text."""
    set_upper(window, "ab cd\r\n\u4F60")
    reader = window.lower.queryText()
    said = read_units(reader, range(-2, reader.characterCount + 2), "lower")
    said["lower run"] = reader.getAttributeRun(0, True)
    said["lower defaults"] = sorted(reader.getDefaultAttributeSet().items())
    reader = window.upper.queryText()
    for text in TEXTS:
        set_upper(window, text)
        count = reader.characterCount
        said.update(read_units(reader, (-2, -1, count + 1, count + 5), f"upper {text!r}"))
    # The windows' fonts are the same: the whole look is the same, value by value.
    said["upper defaults"] = sorted(reader.getDefaultAttributeSet().items())
    said["upper run"] = reader.getAttributeRun(1, True)
    return said


def characters(window):
    """The character at each offset, and past both ends, in both boxes."""
    said = {}
    for box_name, box in (("upper", window.upper), ("lower", window.lower)):
        reader = box.queryText()
        for text in TEXTS:
            set_upper(window, text)
            for offset in range(-2, reader.characterCount + 2):
                said[f"{box_name} {text!r} character at {offset}"] = (
                    reader.getCharacterAtOffset(offset))
    return said


def selections(window):
    """The caret and the selections at their edges: offsets outside the text, a selection
    given backwards, one asked for by a number there is not, removing one."""
    said = {}
    reader = window.upper.queryText()
    set_upper(window, TEXTS[0])
    count = reader.characterCount
    steps = [
        ("caret to -1", lambda: reader.setCaretOffset(-1)),
        ("caret past the end", lambda: reader.setCaretOffset(count + 5)),
        ("caret to 3", lambda: reader.setCaretOffset(3)),
        ("removing a selection there is not", lambda: reader.removeSelection(0)),
        ("adding one backwards", lambda: reader.addSelection(9, 4)),
        ("adding a second", lambda: reader.addSelection(1, 2)),
        ("the second", lambda: tuple(reader.getSelection(1))),
        ("moving the second", lambda: reader.setSelection(1, 0, 1)),
        ("moving it past the end", lambda: reader.setSelection(0, 5, count + 9)),
        ("moving it to -1", lambda: reader.setSelection(0, -1, 3)),
        ("removing the second", lambda: reader.removeSelection(1)),
        ("removing it", lambda: reader.removeSelection(0)),
        ("adding an empty one", lambda: reader.addSelection(6, 6)),
        ("adding one to -1", lambda: reader.addSelection(7, -1)),
    ]
    for name, step in steps:
        said[f"{name}: answer"] = step()
        said[f"{name}: caret"] = reader.caretOffset
        said[f"{name}: selections"] = [tuple(reader.getSelection(n))
                                       for n in range(reader.getNSelections())]
    return said


def vertical_bar(box):
    for child in box.parent:
        if (child.getRole() == pyatspi.ROLE_SCROLL_BAR
                and child.getState().contains(pyatspi.STATE_VERTICAL)):
            return child.queryValue()
    raise LookupError("no vertical scroll bar")


def line_span(number, lines=1):
    """Lines of LONG, from the start of one to the end of the last, without its line break."""
    start = LONG.index(f"Line {number} ")
    end = LONG.index("\r\n", LONG.index(f"Line {number + lines - 1} "))
    return start, end


def scrolling(window):
    """A substring scrolled into sight every way, from views above it, below it and around
    it; what the view then shows and where the scroll bar stands."""
    said = {}
    box = window.upper
    reader = box.queryText()
    set_upper(window, LONG)
    bar = vertical_bar(box)
    said["bar"] = (bar.minimumValue, bar.maximumValue, bar.minimumIncrement)
    spans = {"line 25": line_span(25), "lines 25-27": line_span(25, 3), "line 3": line_span(3),
             "line 15": line_span(15), "lines 2-4": line_span(2, 3),
             "lines 28-41": line_span(28, 12), "a word of line 30": (LONG.index("Line 30") + 8,
                                                                     LONG.index("Line 30") + 10),
             "empty, at 1300": (1300, 1300), "backwards": (40, 20), "from -1": (-1, 30),
             "to -1": (30, -1), "past the end": (5000, 5010)}
    views = [0, 20, 42, 50, 150, 165, 200, 209, 213, 300, 416]
    for span_name, (start, end) in spans.items():
        for view in views:
            for type_name, kind in SCROLL_TYPES.items():
                reader.setCaretOffset(0)
                bar.currentValue = view
                settle()
                answer = reader.scrollSubstringTo(start, end, kind)
                settle()
                said[f"{span_name} from {view} to {type_name}"] = (answer, bar.currentValue,
                                                                   reader.caretOffset)
    for x, y in [(0, 0), (5, 60), (100, 100), (-20, 300)]:
        for name, kind in COORDINATES.items():
            bar.currentValue = 100
            settle()
            px, py = window.place(kind, x, y)
            start, end = line_span(20)
            said[f"line 20 to {name} {x},{y}"] = (
                reader.scrollSubstringToPoint(start, end, kind, px, py), bar.currentValue)
    return said
