// What of the box is in sight and what each row shows, and the news of every move and edit.

#include "Surrogates.h"
#include "TextBox.h"

#include <algorithm>
#include <limits>

void TextBox::SetFont(int rowHeight)
{
    viewport_.SetRowHeight(rowHeight);
    // This rewraps the text at once and, where the box has a width, measures its characters again,
    // so the platform must already measure by the new font.
    layout_.ClearAdvances();
    RowsChanged();
}

// A box that does not wrap is as wide as any row.
void TextBox::SetSize(int width, int height)
{
    width_ = std::max(0, width);
    viewport_.SetHeight(height);
    // Half of the largest int leaves room for the wrapping to add an advance to a row's width
    // without overflow. The true width stays in width_, for SetWordWrap to go back to.
    layout_.SetWidth(wordWrap_ ? *width_ : std::numeric_limits<int>::max() / 2);
    RowsChanged();
}

void TextBox::SetWordWrap(bool wordWrap)
{
    wordWrap_ = wordWrap;
    // Before the first SetSize there is no width to wrap to; the flag is kept and SetSize reads
    // it.
    if (width_)
        SetSize(*width_, viewport_.Height());
}

void TextBox::SetHideSelection(bool hide)
{
    hideSelection_ = hide;
    platform_.Redraw();
}

void TextBox::SetFocused(bool focused)
{
    focused_ = focused;
    platform_.Redraw();
}

void TextBox::SetMenuOpen(bool open)
{
    menuOpen_ = open;
    platform_.Redraw();
}

void TextBox::SetCaretShown(bool shown)
{
    caretShown_ = shown;
    platform_.Redraw();
}

TextUnits TextBox::Units() const
{
    return TextUnits(layout_, *words_, viewport_.FirstRow(), viewport_.RowsInSight());
}

void TextBox::RowsChanged()
{
    // The layout must have its new rows by now. The viewport takes their count before the platform
    // hears of it, so that whatever it asks then is answered from the new rows.
    viewport_.SetRowCount(layout_.RowCount());
    platform_.ViewChanged();
    platform_.Redraw();
}

void TextBox::Scrolled(bool moved)
{
    // The viewport says whether its position changed; a scroll that moves nothing costs no redraw.
    if (!moved)
        return;
    platform_.ViewChanged();
    platform_.Redraw();
}

void TextBox::ScrollToBarPosition(double position)
{
    Scrolled(viewport_.ScrollToBarPosition(position));
}

void TextBox::ScrollRows(long rows)
{
    Scrolled(viewport_.ScrollRows(rows));
}

void TextBox::ScrollPage(bool down)
{
    Scrolled(viewport_.ScrollPage(down));
}

void TextBox::ScrollToEnd(bool end)
{
    Scrolled(viewport_.ScrollTo(end ? viewport_.LastPosition() : 0));
}

void TextBox::ShowCaret()
{
    // The whole caret position is passed, not its index alone: at a wrap the same index ends one
    // row and starts the next, and atRowEnd tells which is meant.
    Scrolled(viewport_.ShowRow(layout_.RowOf(selection_.Caret())));
}

void TextBox::PutRowInSight(std::size_t row, bool atTop)
{
    Scrolled(viewport_.PutRowAt(row, atTop));
}

void TextBox::ScrollIntoSight(TextSpan span, SightPlace place)
{
    const std::size_t size = Text().size();
    const std::size_t first = layout_.RowOf({std::min(span.start, size), false});
    // An end that falls on a wrap counts as the next row: with rows {0, 5} and {5, 9}, the span
    // {2, 5} has its last row in the second.
    const std::size_t last = layout_.RowOf({std::min(span.end, size), false});
    switch (place)
    {
    case SightPlace::StartAtTop:
        return PutRowInSight(first, true);
    case SightPlace::EndAtBottom:
        return PutRowInSight(last, false);
    case SightPlace::StartKept:
        return Scrolled(viewport_.KeepRowInPlace(first));
    case SightPlace::EndKept:
        return Scrolled(viewport_.KeepRowInPlace(last));
    case SightPlace::StartAnywhere:
        return Scrolled(viewport_.ShowRow(first));
    }
}

void TextBox::Moved(bool showCaret)
{
    // Scrolled before the news, so that a platform that asks for CaretPoint on hearing it gets the
    // place after the scroll.
    if (showCaret)
        ShowCaret();
    platform_.SelectionMoved();
    platform_.Redraw();
    TellOfSelection();
}

void TextBox::ShowEdit()
{
    modified_ = true;
    // Before Moved, which scrolls to the caret's row and needs the viewport to count the rows the
    // edit made.
    RowsChanged();
    Moved();
    Tell(AccessibleNews::Kind::TextChanged);
}

void TextBox::Edited()
{
    ShowEdit();
    // ShowEdit alone tells the assistive tools; this call is what sets an edit apart as one the
    // platform hears of as well.
    platform_.TextChanged();
}

void TextBox::Tell(AccessibleNews::Kind kind, TextSpan span)
{
    platform_.Tell({kind, span});
}

void TextBox::PartApplied(const TextChange& change)
{
    // A pure deletion is not told of here, as its news goes out before the text is removed.
    if (change.inserted > 0)
        Tell(AccessibleNews::Kind::Inserted, {change.start, change.start + change.inserted});
    if (profile_.editsInTwoParts)
        TellOfSelection();
}

void TextBox::TellOfSelection()
{
    const std::size_t caret = selection_.Caret().index;
    if (!profile_.caretNewsOnlyOnMove || caret != toldCaret_)
        Tell(AccessibleNews::Kind::CaretMoved, {caret, caret});
    toldCaret_ = caret;
    // Its ends as they stand, anchor first: GTK's view tells of a selection whenever either end
    // moves, what is selected the same or not, but never of one empty selection after another.
    const TextSpan selected{selection_.Anchor().index, caret};
    // Where news waits for a change, a caret going from {3, 3} to {5, 5} is silent, both being
    // empty, while {3, 7} giving way to {7, 7} is told.
    const bool news = !profile_.selectionNewsOnlyOnChange ||
                      (selected != toldSelection_ && !(toldSelection_.Empty() && selected.Empty()));
    // Stored before the news goes out, so that a move made while it is heard is compared with this
    // one.
    toldSelection_ = selected;
    if (news)
        Tell(AccessibleNews::Kind::SelectionChanged);
}

bool TextBox::SelectionShown() const
{
    // An open menu keeps a selection in sight even in a box that hides it without the focus.
    return !selection_.Empty() && (focused_ || menuOpen_ || !hideSelection_);
}

RowLook TextBox::Look(std::size_t row) const
{
    RowLook look;
    look.row = row;
    look.text = layout_.Row(row);
    look.top = viewport_.RowTop(row);
    const TextPosition caret = selection_.Caret();
    const bool caretRow = layout_.RowOf(caret) == row;
    look.composing = caretRow && !composition_.text.empty();
    if (SelectionShown() && !(look.composing && profile_.compositionHidesSelection))
    {
        const TextSpan selected{selection_.Start(), selection_.End()};
        look.selected = selected.Within(look.text);
        // The selection must reach past the row's end over a real line break, not a wrap. With
        // rows {0, 3} and {4, 8}, selecting {1, 4} fills the first row, and {1, 3} does not. The
        // last row has no break to show.
        look.lineBreakSelected = profile_.selectedLineBreakFillsRow &&
                                 selected.end > look.text.end && selected.start <= look.text.end &&
                                 !layout_.IsWrapped(row) && row + 1 < layout_.RowCount();
    }
    if (profile_.drawsCaret && focused_ && caretShown_ && caretVisible_ && caretRow)
    {
        // A caret between CR and LF lies past its row's text: with the row {0, 3} and the next
        // starting at 5, a caret at 4 is drawn at 3.
        look.caret = std::min(caret.index, look.text.end);
        look.blockCaret = overwrite_ && editable_ && !look.composing;
    }
    return look;
}

ViewPoint TextBox::CaretPoint() const
{
    const TextPosition caret = selection_.Caret();
    const std::size_t row = layout_.RowOf(caret);
    const int x = composition_.text.empty() ? platform_.XOf(row, caret)
                                            : platform_.ComposedCursorX(caret, composition_);
    // The top is not held to the view, so a caret scrolled out of sight gives a point outside it;
    // CaretMenuPoint is the one that clamps.
    return {x, viewport_.RowTop(row)};
}

bool TextBox::CaretInSight() const
{
    const std::size_t row = layout_.RowOf(selection_.Caret());
    const std::size_t first = viewport_.FirstRow();
    return row >= first && row < first + viewport_.RowsInSight();
}

ViewPoint TextBox::CaretMenuPoint() const
{
    const TextPosition caret = selection_.Caret();
    const double top = viewport_.RowTop(layout_.RowOf(caret));
    // The lowest top at which a whole row still fits: in a view 100 high with rows of 16 it is 84,
    // so a caret row at 300 gives 84 and one at -40 gives 0. Never below zero, since std::clamp
    // needs its bounds in order.
    const int lowest = std::max(0, viewport_.Height() - viewport_.RowHeight());
    return {layout_.XOf(caret), std::clamp(top, 0.0, static_cast<double>(lowest))};
}

TextBox::Box TextBox::CharacterBox(std::size_t index) const
{
    const std::size_t row = layout_.RowOf({index, false});
    const RowShaping::Extent extent = platform_.CharacterExtent(row, index);
    const std::u16string_view text = Text();
    const bool flat = profile_.lfAfterCrHasNoHeight && index > 0 && index < text.size() &&
                      text[index] == u'\n' && text[index - 1] == u'\r';
    return {extent.x, extent.width, viewport_.RowTop(row), flat ? 0 : viewport_.RowHeight()};
}

std::vector<TextBox::Box> TextBox::VisibleParts(TextSpan span) const
{
    std::vector<Box> parts;
    const std::size_t first = viewport_.FirstRow();
    const std::size_t last = std::min(layout_.RowCount(), first + viewport_.RowsInSight());
    if (span.Empty())
        return parts;
    // Starts at the later of the first row in sight and the span's own. A row that begins just at
    // the span's end passes the test but has an empty part, which is skipped.
    for (std::size_t row = std::max(first, layout_.RowOf({span.start, false}));
         row < last && layout_.Row(row).start <= span.end; ++row)
    {
        const TextSpan part = span.Within(layout_.Row(row));
        if (part.Empty())
            continue;
        // A row shaped right to left may stand its start right of its end.
        const int from = platform_.XOf(row, {part.start, false});
        // The end is asked for as a row end; otherwise, at a wrap, it would mean the start of the
        // next row.
        const int to = platform_.XOf(row, {part.end, true});
        parts.push_back({std::min(from, to), std::abs(to - from), viewport_.RowTop(row),
                         viewport_.RowHeight()});
    }
    return parts;
}

// Past a character's middle GTK's view finds the caret place after its cluster and steps back a
// code point from there: the cluster's last. It counts by code points here, not by what the
// caret steps over: the character before a row is the last code point of its line break. In a
// right-to-left run its step back goes the wrong way; this box answers what is under the point.
std::size_t TextBox::ReadingCharacterAt(ViewPoint point) const
{
    const std::u16string_view text = Text();
    // A point above or below the view is taken as on its edge; the inner max keeps the bounds in
    // order for a view of no height.
    const double y = std::clamp(point.y, 0.0, std::max(0.0, viewport_.Height() - 1.0));
    // The top of the row after the last one is the bottom of the text.
    const bool belowRows = y > viewport_.RowTop(layout_.RowCount());
    const std::size_t row = belowRows ? layout_.RowCount() - 1 : viewport_.RowAt(y);
    const TextSpan bounds = layout_.Row(row);
    const int start = platform_.XOf(row, {bounds.start, false});
    const int end = platform_.XOf(row, {bounds.end, true});
    // Beyond either end of the row as it is drawn, whichever way it runs.
    const bool forward = start <= end;
    const bool beforeStart = forward ? point.x < start : point.x > start;
    const bool beyondEnd = forward ? point.x >= end : point.x <= end;
    if (belowRows)
        return beyondEnd || text.empty() ? text.size() : PreviousCodePoint(text, text.size());
    if (beforeStart)
        return bounds.start > 0 ? PreviousCodePoint(text, bounds.start) : 0;
    if (beyondEnd)
        return bounds.end;
    const std::size_t under = platform_.CharacterAt(row, point.x);
    // The place lies after the character only past its middle. For a letter at 5 with a mark of no
    // width at 6, the next boundary is 7 and the answer 6; before the middle it is 5.
    if (platform_.PlaceAt(row, point.x).index > under)
        return PreviousCodePoint(text, layout_.NextBoundary(under));
    return under;
}
