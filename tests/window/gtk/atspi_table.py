"""Every query a screen reader makes of a text box, through AT-SPI, on Kelvorn's upper box and on
GTK's own text view in the stock window, holding the same texts: each answer must be the same.

  atspi_table.py KELVORN-APPLICATION STOCK-APPLICATION

Prints each difference and a count; exits non-zero when there is any.
"""
import sys

import pyatspi
from gi.repository import GLib

from kelvorn_accessible import find_application, text_boxes

TEXTS = [
    "Hello, world. It's   a test!\r\nSecond line here? Yes.\r\n\r\n end",
    "你好，世界。再见！\r\n",
    "\\xE4\\xBD\\xA0\\x0D\\x0A\\x41",
    "ab\U0001F600cd e\u0301f",
]
BOUNDARIES = {
    "char": pyatspi.TEXT_BOUNDARY_CHAR,
    "word start": pyatspi.TEXT_BOUNDARY_WORD_START,
    "word end": pyatspi.TEXT_BOUNDARY_WORD_END,
    "sentence start": pyatspi.TEXT_BOUNDARY_SENTENCE_START,
    "sentence end": pyatspi.TEXT_BOUNDARY_SENTENCE_END,
    "line start": pyatspi.TEXT_BOUNDARY_LINE_START,
    "line end": pyatspi.TEXT_BOUNDARY_LINE_END,
}
GRANULARITIES = {
    "char": pyatspi.TEXT_GRANULARITY_CHAR,
    "word": pyatspi.TEXT_GRANULARITY_WORD,
    "sentence": pyatspi.TEXT_GRANULARITY_SENTENCE,
    "line": pyatspi.TEXT_GRANULARITY_LINE,
    "paragraph": pyatspi.TEXT_GRANULARITY_PARAGRAPH,
}
# The look differs where the windows do: the font is each window's own.
LOOK_OF_THE_WINDOW = {"family-name", "size", "weight", "fg-color", "bg-color"}


def answers(box, text):
    """Every answer of the box's text interface for text, keyed by the question."""
    box.queryEditableText().setTextContents(text)
    reader = box.queryText()
    for _ in range(100):
        if reader.getText(0, -1) == text:
            break
        GLib.usleep(20000)
    said = {"text": reader.getText(0, -1), "count": reader.characterCount}
    for offset in range(reader.characterCount + 1):
        for name, boundary in BOUNDARIES.items():
            said[f"before {offset} {name}"] = tuple(reader.getTextBeforeOffset(offset, boundary))
            said[f"at {offset} {name}"] = tuple(reader.getTextAtOffset(offset, boundary))
            said[f"after {offset} {name}"] = tuple(reader.getTextAfterOffset(offset, boundary))
        for name, granularity in GRANULARITIES.items():
            said[f"string at {offset} {name}"] = tuple(
                reader.getStringAtOffset(offset, granularity))
        run = reader.getAttributeRun(offset, False)
        said[f"run at {offset}"] = (sorted(run[0]), run[1], run[2])
        # Where the character stands, as the box says, leads back to it.
        if offset < reader.characterCount:
            x, y, width, height = reader.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
            if width > 0 and height > 0:
                said[f"offset at the middle of {offset}"] = reader.getOffsetAtPoint(
                    x + width // 2, y + height // 2, pyatspi.DESKTOP_COORDS)
    defaults = reader.getDefaultAttributeSet()
    said["default look"] = sorted(a for a in defaults if a.split(":")[0] not in LOOK_OF_THE_WINDOW)
    said["moving a selection when there is none"] = reader.setSelection(0, 1, 3)
    said["adding one"] = reader.addSelection(1, 3)
    said["selection"] = tuple(reader.getSelection(0))
    said["moving it"] = reader.setSelection(0, 2, 4)
    said["selection moved"] = tuple(reader.getSelection(0))
    reader.setCaretOffset(2)
    said["caret"] = reader.caretOffset
    said["selections after the caret moved"] = reader.getNSelections()
    return said


def main():
    ours = text_boxes(find_application(sys.argv[1]))[0]
    theirs = text_boxes(find_application(sys.argv[2]))[0]
    differences = 0
    questions = 0
    for text in TEXTS:
        our_answers = answers(ours, text)
        their_answers = answers(theirs, text)
        for question, answer in their_answers.items():
            questions += 1
            if our_answers.get(question) != answer:
                differences += 1
                print(f"{text!r}: {question}: ours {our_answers.get(question)!r}, "
                      f"GTK's {answer!r}")
    print(f"{questions} answers compared, {differences} differ")
    return 1 if differences else 0


sys.exit(main())
