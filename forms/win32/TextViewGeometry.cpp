// Where the view shows its text, for automation tools that read it by rows and points.

#include "TextView.h"

#include <algorithm>

RECT TextView::RowPartRectangle(std::size_t row, std::size_t start, std::size_t end) const
{
    // A row shaped right to left may stand its start right of its end.
    const int from = XOf({start, false});
    const int to = XOf({end, true});
    const int top = RowY(row);
    return {inset_.left + std::min(from, to), top, inset_.left + std::max(from, to),
            top + rowHeight_};
}

std::size_t TextView::IndexAt(POINT clientPoint) const
{
    return PositionAt(clientPoint.x, clientPoint.y).index;
}

void TextView::ScrollRowIntoView(std::size_t row, bool toTop)
{
    const std::size_t visible = VisibleRows();
    if (toTop)
        ScrollTo(row);
    else
        ScrollTo(row + 1 > visible ? row + 1 - visible : 0);
}
