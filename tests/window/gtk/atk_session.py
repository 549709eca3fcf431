"""An AT-SPI client's session with two programs at once, for comparing their text boxes: the
calls that the client library cannot make safely, made on the accessibility bus itself; what
the boxes tell, heard in order; and waiting for a condition, with a generous bound.
"""
import time

import pyatspi
from gi.repository import Gio, GLib

# Bounds for a loaded machine; a condition that holds ends the wait at once.
WAIT_SECONDS = 20

TEXT_EVENTS = ("object:text-changed", "object:text-caret-moved", "object:text-selection-changed",
               "object:text-attributes-changed")


def settle():
    """Hands the client every message that has arrived."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(condition, what):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        settle()
        if condition():
            return True
        GLib.usleep(10000)
    raise TimeoutError(f"{what}: not within {WAIT_SECONDS} s")


_bus = None


def accessibility_bus():
    """The bus the programs' accessible objects are on, as a plain D-Bus connection."""
    global _bus
    if _bus is None:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                    "GetAddress", None, GLib.VariantType("(s)"), 0, -1,
                                    None).unpack()[0]
        _bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    return _bus


def call(accessible, interface, method, signature, arguments, reply):
    """A method of one of the object's interfaces, called on the bus. Debian's client library
    frees the ranges of GetBoundedRanges twice, and the client dies of its second call."""
    return accessibility_bus().call_sync(
        accessible.app.bus_name, accessible.path, "org.a11y.atspi." + interface, method,
        GLib.Variant(signature, arguments), GLib.VariantType(reply), 0, WAIT_SECONDS * 1000,
        None).unpack()


class Heard:
    """What the boxes tell, in the order it arrives."""

    def __init__(self):
        self.events = []
        for kind in TEXT_EVENTS + ("object:state-changed:focused",):
            pyatspi.Registry.registerEventListener(self.events.append, kind)

    def clear(self, sentinel):
        """Forgets what was told so far: all of it, once a move of the sentinel box's caret,
        made after it, has come through."""
        self.sync(sentinel)
        self.events.clear()

    def sync(self, sentinel):
        """Waits until everything the sentinel's program told before now has arrived: a
        program's news arrives in the order it was sent, and a move of the sentinel's caret
        is news sent now."""
        reader = sentinel.queryText()
        moved_to = 1 if reader.caretOffset != 1 else 0
        reader.setCaretOffset(moved_to)
        wait_for(lambda: any(e.source == sentinel and e.type == "object:text-caret-moved"
                             and e.detail1 == moved_to for e in self.events[-50:]),
                 "the sentinel's news")

    def told_by(self, box):
        """The text events from box, as (kind, detail1, detail2)."""
        return [(e.type, e.detail1, e.detail2) for e in self.events
                if e.source == box and any(e.type.startswith(k) for k in TEXT_EVENTS)]

    def focus_came_to(self, box):
        return any(e.type == "object:state-changed:focused" and e.detail1 == 1
                   and e.source == box for e in self.events)
