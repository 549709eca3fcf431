#pragma once

// GLib ends the process when one of its own allocations fails, and GTK's text view allocates
// for a paste long after the paste has gone in: its buffer's copy of the text, and the glyphs
// of the longest paragraph when that is laid out. A paste that would not leave room for those
// is refused before it goes in, and reported as the lack of memory it is.

#include <string_view>

// Throws std::bad_alloc when the address space cannot hold what GTK will need for utf8.
void EnsureRoomForPaste(std::string_view utf8);
