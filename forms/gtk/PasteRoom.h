#pragma once

// GLib ends the process when one of its own allocations fails, and a paste leads to many:
// Pango finds the word breaks of the paragraph it joins, and screen readers are handed the text
// that went into either box. A paste that would not leave room for all it needs on its way,
// the program's own allocations included, is refused before anything of it goes in, and
// reported as the lack of memory it is. (What the program itself cannot allocate throws, and
// the paste is taken back whole.)

#include <cstddef>
#include <string_view>

// Throws std::bad_alloc when the address space cannot hold what a paste of utf8 at index at
// of text will need, the refresh of both boxes included.
void EnsureRoomForPaste(std::u16string_view text, std::size_t at, std::string_view utf8);

// The same for bytes of a selection on their way in, before their text is known: room for the
// bytes and for the least that their paste will need. Throws std::bad_alloc when there is none,
// or when no box could hold that much (the lower box's escapes must stay within a screen
// reader's 32-bit offsets).
void EnsureRoomForTransfer(std::size_t bytes);
