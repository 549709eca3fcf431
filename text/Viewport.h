#pragma once

// What of a box's rows is in sight, and how it scrolls: by pixels or by whole rows, a page of
// the view or of its rows, the scroll bar's range and page, the caret kept in sight, and where a
// box stands after a new text. Portable; the backend shows the scroll bar and draws the rows
// where this puts them.

#include <cstddef>

struct ScrollRules
{
    // The view stands at whole rows and its scroll bar counts rows (the edit control), rather
    // than pixels (GTK's view).
    bool wholeRows;
    // What a page key or a page of the scroll bar moves: this share of the view's height, or,
    // with whole rows, of the rows wholly in sight.
    double pageShare;
    // What a step of the keys moves, when they scroll rather than move the caret: this share of
    // the view's height; with whole rows, a row.
    double stepShare = 0;
};

// The scroll bar as a platform's takes it, in the units the rules scroll by.
struct ScrollBar
{
    double lower = 0;
    double upper = 0;
    double page = 0;
    double position = 0;
    double step = 0;
    double pageStep = 0;

    friend bool operator==(const ScrollBar&, const ScrollBar&) = default;
};

class Viewport
{
public:
    explicit Viewport(const ScrollRules& rules) : rules_(rules) {}

    // The text area's height and a row's, in pixels; then the rows it shows.
    void SetHeight(int height);
    void SetRowHeight(int rowHeight);
    void SetRowCount(std::size_t rows);

    int Height() const { return height_; }
    int RowHeight() const { return rowHeight_; }
    // How far the view is scrolled into the rows, in pixels.
    double Position() const { return position_; }
    // Where it stands when scrolled to its end.
    double LastPosition() const;
    // Clamped to the rows, and to a whole row where the rules say so; whether it moved.
    bool ScrollTo(double position);
    bool ScrollRows(long rows);
    // A page down or up; false when it cannot go that way at all.
    bool ScrollPage(bool down);
    bool ScrollStep(bool down);
    // Brings the row wholly into sight, scrolling no more than it must.
    bool ShowRow(std::size_t row);
    // Scrolls the row to the top of the view, or to its bottom.
    bool PutRowAt(std::size_t row, bool top);
    // A row whose top is in sight stays as far down the view, as a share of it, as it stood,
    // the share now of the room above a whole row: kept where it is and seen whole, as GTK's
    // view keeps a place in sight. A row whose top is not in sight stays out of it.
    bool KeepRowInPlace(std::size_t row);
    // After a new text, given where the view stood and where its end was before it: a view
    // scrolled to its end stays at its end, so that what grows there (the escapes of what is
    // typed at the end of the upper box) comes into sight; any other keeps its place, as far as
    // the new text reaches. A view whose rows all fit is at its start, not at its end.
    void KeepPlace(double positionBefore, double lastBefore);

    // The first row in sight, wholly or in part, and how many rows are wholly in sight.
    std::size_t FirstRow() const;
    std::size_t RowsInSight() const;
    // The rows a page key moves the caret.
    long PageRows() const;
    // The row under y, from the view's top, clamped to the rows there are.
    std::size_t RowAt(double y) const;
    // Where the row's top stands, from the view's top.
    double RowTop(std::size_t row) const;
    bool BelowRows(double y) const;

    ScrollBar Bar() const;
    // The scroll bar moved to a place in its own units.
    bool ScrollToBarPosition(double position);

private:
    // The height that rows in sight fill: with whole rows, only those wholly in sight.
    double ViewHeight() const;
    double TotalHeight() const;

    ScrollRules rules_;
    int height_ = 0;
    int rowHeight_ = 1;
    std::size_t rows_ = 1;
    double position_ = 0;
};
