/*
 * Keeps a scroll position in pixels over rows of equal height and turns it into rows, view places
 * and scroll bar values. Moves go through ScrollTo, which clamps the position, snaps it where
 * whole rows are asked for and reports whether it changed. The setters call it too, since the
 * furthest position depends on the height, row height and row count they change.
 */
#include "Viewport.h"

#include <algorithm>
#include <cmath>

void Viewport::SetHeight(int height)
{
    height_ = std::max(0, height);
    ScrollTo(position_);
}

void Viewport::SetRowHeight(int rowHeight)
{
    // RowsInSight, RowAt and ScrollTo divide by the row height, so it is at least 1.
    rowHeight_ = std::max(1, rowHeight);
    ScrollTo(position_);
}

void Viewport::SetRowCount(std::size_t rows)
{
    // At least one row, because RowAt takes rows_ - 1 as its last row and an unsigned 0 would
    // wrap.
    rows_ = std::max<std::size_t>(1, rows);
    ScrollTo(position_);
}

double Viewport::TotalHeight() const
{
    return static_cast<double>(rows_) * rowHeight_;
}

double Viewport::ViewHeight() const
{
    // A row cut off at the bottom doesn't count: a height of 50 with rows of 20 gives 40, so
    // LastPosition stays a multiple of the row height.
    if (rules_.wholeRows)
        return static_cast<double>(RowsInSight()) * rowHeight_;
    return std::max(height_, 1);
}

double Viewport::LastPosition() const
{
    return std::max(0.0, TotalHeight() - ViewHeight());
}

bool Viewport::ScrollTo(double position)
{
    position = std::clamp(position, 0.0, LastPosition());
    // Snaps downwards after the clamp; the end is itself at a whole row, so it can still be
    // reached.
    if (rules_.wholeRows)
        position = std::floor(position / rowHeight_) * rowHeight_;
    if (position == position_)
        return false;
    position_ = position;
    return true;
}

bool Viewport::ScrollRows(long rows)
{
    return ScrollTo(position_ + static_cast<double>(rows) * rowHeight_);
}

bool Viewport::ScrollPage(bool down)
{
    if ((!down && position_ <= 0) || (down && position_ >= LastPosition()))
        return false;
    const double page = rules_.wholeRows ? static_cast<double>(PageRows()) * rowHeight_
                                         : rules_.pageShare * height_;
    return ScrollTo(position_ + (down ? page : -page));
}

bool Viewport::ScrollStep(bool down)
{
    const double step = rules_.wholeRows ? rowHeight_ : rules_.stepShare * height_;
    return ScrollTo(position_ + (down ? step : -step));
}

// With a height of 100, rows of 20 and position 0, row 7 ends at 160, so the view scrolls to 60.
bool Viewport::ShowRow(std::size_t row)
{
    const double top = static_cast<double>(row) * rowHeight_;
    if (top < position_)
        return ScrollTo(top);
    if (top + rowHeight_ > position_ + ViewHeight())
        return ScrollTo(top + rowHeight_ - ViewHeight());
    return false;
}

bool Viewport::PutRowAt(std::size_t row, bool top)
{
    const double rowTop = static_cast<double>(row) * rowHeight_;
    return ScrollTo(top ? rowTop : rowTop + rowHeight_ - ViewHeight());
}

bool Viewport::KeepRowInPlace(std::size_t row)
{
    const double top = RowTop(row);
    // A height below 2 would make the division below one by zero or less.
    if (top < 0 || top >= height_ || height_ < 2)
        return false;
    const double share = top / (height_ - 1);
    // With a height of 101, rows of 20 and position 30, row 4 stands at 50, a share of 0.5. The
    // room is 81, so 40 is kept and the view scrolls to 80 - 40 = 40.
    const double kept = std::floor(share * std::max(0, height_ - rowHeight_));
    return ScrollTo(static_cast<double>(row) * rowHeight_ - kept);
}

// Call this after SetRowCount, with values read before it, as SetRowCount may already have pulled
// the position back. A view at 160 of 160 goes to 240 if that is the new end; one at 100 stays
// there.
void Viewport::KeepPlace(double positionBefore, double lastBefore)
{
    const double last = LastPosition();
    ScrollTo(positionBefore > 0 && positionBefore >= lastBefore ? last
                                                                : std::min(positionBefore, last));
}

std::size_t Viewport::FirstRow() const
{
    return RowAt(0);
}

std::size_t Viewport::RowsInSight() const
{
    return static_cast<std::size_t>(std::max(1, height_ / rowHeight_));
}

long Viewport::PageRows() const
{
    if (rules_.wholeRows)
        return std::max(1L, std::lround(rules_.pageShare * static_cast<double>(RowsInSight())));
    return std::max(1L, std::lround(rules_.pageShare * height_ / rowHeight_));
}

std::size_t Viewport::RowAt(double y) const
{
    const double row = std::floor((y + position_) / rowHeight_);
    // Clamped while still a double, as casting a negative one to an unsigned type is undefined.
    return static_cast<std::size_t>(std::clamp(row, 0.0, static_cast<double>(rows_ - 1)));
}

double Viewport::RowTop(std::size_t row) const
{
    return static_cast<double>(row) * rowHeight_ - position_;
}

// Tells a y past the last row from one on it, which RowAt's clamping hides.
bool Viewport::BelowRows(double y) const
{
    return y >= TotalHeight() - position_;
}

// GTK's adjustment counts pixels, with a step of a share of the view and a page of the view less
// a row; the edit control's bar counts rows, a page being the rows in sight.
ScrollBar Viewport::Bar() const
{
    if (rules_.wholeRows)
    {
        const auto inSight = static_cast<double>(RowsInSight());
        return {0, static_cast<double>(rows_), inSight, position_ / rowHeight_, 1, inSight};
    }
    const double page = std::max(height_, 1);
    const double row = rowHeight_;
    const double step = rules_.stepShare * page;
    // The values follow ScrollBar's field order. Ten rows of 20 in a height of 100 at position 40
    // give an upper of 200, a page of 100 and a page step of 80.
    return {0, std::max(TotalHeight(), page), page, position_, step, std::max(row, page - row)};
}

bool Viewport::ScrollToBarPosition(double position)
{
    // Undoes Bar's division by the row height; a part of a row is dropped in ScrollTo, so 2.7
    // lands on row 2.
    return ScrollTo(rules_.wholeRows ? position * rowHeight_ : position);
}
