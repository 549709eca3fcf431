"""Assistive technology writes Kelvorn's upper box, through AT-SPI's EditableText.

Prints "step upper: TEXT" (as a Python literal) and "step lower: TEXT" after each write, for
accessibility_test.sh to check that the lower box follows, byte for byte, line breaks as
written; then what undo makes of a typed edit followed by a write, with the escapes of what the
upper box then holds.
"""
import subprocess
import sys

from gi.repository import GLib

from kelvorn_accessible import find_application, text_boxes

app = find_application(sys.argv[1])
window = sys.argv[2]
boxes = text_boxes(app)
upper, lower = boxes[0], boxes[-1]
editable = upper.queryEditableText()


def text_of(box):
    return box.queryText().getText(0, -1)


def show(step):
    print(f"{step} upper: {text_of(upper)!r}")
    print(f"{step} lower: {text_of(lower)}")


def utf8_length(text):
    """ATK counts the text to insert in bytes."""
    return len(text.encode("utf-8"))


def until_changed(before):
    """The program handles keys in its own time."""
    for _ in range(40):
        if text_of(upper) != before:
            return
        GLib.usleep(50000)


def press(*keys):
    before = text_of(upper)
    subprocess.run(["xdotool", "key", "--window", window, *keys], check=True)
    until_changed(before)


editable.setTextContents("a\r\nb\n\U0001F600")
show("set")
inserted = "\r\n\u4F60\n"
editable.insertText(1, inserted, utf8_length(inserted))
show("inserted")
appended = "\U0001F600\r\n"
editable.insertText(upper.queryText().characterCount, appended, utf8_length(appended))
show("appended")
editable.deleteText(3, 6)
show("deleted")
editable.deleteText(0, upper.queryText().characterCount)
show("emptied")

# The typed "A" is in the undo history at the start of the text; the written "QQ" moves it.
press("A")
editable.insertText(0, "QQ", 2)
press("ctrl+z")
show("undone")
escaped = "".join(f"\\x{byte:02X}" for byte in text_of(upper).encode("utf-8"))
print(f"undone upper escaped: {escaped}")
