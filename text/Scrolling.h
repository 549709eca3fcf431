#pragma once

// Where a box shows its text from once a new text has been set in it.

#include <algorithm>

// The first row in sight after a new text: a box scrolled to its end stays at its end, so that
// what grows there (the escapes of what is typed at the end of the upper box) comes into sight;
// any other keeps its place, as far as the new text reaches. A box whose text all fits is at
// its start, not scrolled to its end.
template <typename Position>
Position KeptScrollPosition(Position position, Position lastBefore, Position lastAfter)
{
    if (position > Position{} && position >= lastBefore)
        return lastAfter;
    return std::min(position, lastAfter);
}
