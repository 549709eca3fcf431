#pragma once

// The system clipboard as the text views use it.
//
// Another program may hold the clipboard open for a moment, as clipboard viewers and managers
// do all the time: opening it is tried again for a while rather than the copy or paste lost.
//
// Under Wine, opening the clipboard first sends a message to the program that owns it and waits
// up to five seconds for its answer (its X11 driver asks the owner to bring the X selection up
// to date). Windows asks nothing of the owner. When that owner is another program busy with
// something else, a copy made on the window's thread would hold every key behind it until that
// program answers. So under Wine alone, a copy that would have to wait, because another program
// owns or holds the clipboard, is made on a thread of its own, and the window goes on with its
// keys at once; on Windows every copy is made on the window's thread.

#include <string>
#include <windows.h>

namespace SystemClipboard
{

enum class Copy
{
    // At once when nothing stands in the way, otherwise as soon as it can, returning at once.
    WhenItCan,
    // Before it returns.
    Now,
};
// Puts text on the clipboard for window, in the order the copies were made.
void Put(HWND window, std::u16string text, Copy when);

// The clipboard's text up to its terminating null, or the text of a copy not yet there, which is
// the one a paste must take; empty when there is none.
std::u16string Text(HWND window);

} // namespace SystemClipboard
