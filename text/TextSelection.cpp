/*
 * Turns key presses and requested ranges into moves of a caret and an anchor, the two ends of a
 * selection. Most moves work out a target index from the layout's rows or the word rule and pass
 * through MoveTo, which drags the anchor along unless the selection is being extended. Vertical
 * moves also share goalX_, the x they aim for, where a negative value means none is held. Indices
 * refer to the layout's current text, so Follow has to carry them across a change of text.
 */
#include "TextSelection.h"

#include "Surrogates.h"

#include <algorithm>

void TextSelection::Press(const TextLayout& layout, BoxKey key, bool shift, bool control,
                          long pageRows)
{
    switch (key)
    {
    case BoxKey::Left:
        return Left(layout, shift, control);
    case BoxKey::Right:
        return Right(layout, shift, control);
    case BoxKey::Up:
        return Down(layout, -1, shift);
    case BoxKey::Down:
        return Down(layout, 1, shift);
    case BoxKey::PageUp:
        return Down(layout, -pageRows, shift);
    case BoxKey::PageDown:
        return Down(layout, pageRows, shift);
    case BoxKey::Home:
        return control ? TextStart(shift) : RowStart(layout, shift);
    case BoxKey::End:
        return control ? TextEnd(layout, shift) : RowEnd(layout, shift);
    default:
        return;
    }
}

// Drops the goal x, so the next vertical move starts from the caret's new place; Down puts its own
// back afterwards.
void TextSelection::MoveTo(TextPosition position, bool extend)
{
    caret_ = position;
    if (!extend)
        anchor_ = position;
    goalX_ = -1;
}

void TextSelection::CollapseTo(bool end)
{
    // With anchor 2 and caret 5, caretFirst is false: asking for the end leaves the caret at 5,
    // asking for the start moves it to 2.
    const bool caretFirst = caret_.index < anchor_.index;
    if (end == caretFirst)
        caret_ = anchor_;
    anchor_ = caret_;
}

void TextSelection::Select(std::size_t anchor, std::size_t caret)
{
    anchor_ = {anchor, false};
    caret_ = {caret, false};
    goalX_ = -1;
}

void TextSelection::SelectWithin(const TextLayout& layout, std::size_t anchor, std::size_t caret)
{
    const std::u16string_view text = layout.Text();
    const auto within = [text](std::size_t index)
    {
        index = std::min(index, text.size());
        // An index between CR and LF moves past the LF, so neither end of the selection splits the
        // pair.
        const bool insideLineBreak =
            index > 0 && index < text.size() && text[index - 1] == u'\r' && text[index] == u'\n';
        return insideLineBreak ? index + 1 : index;
    };
    Select(within(anchor), within(caret));
}

void TextSelection::SelectAll(const TextLayout& layout)
{
    Select(0, layout.Text().size());
}

void TextSelection::SelectWord(const TextLayout& layout, std::size_t index)
{
    const auto [start, end] = words_->WordAt(layout.Text(), index);
    Select(start, end);
}

void TextSelection::Left(const TextLayout& layout, bool extend, bool byWord)
{
    // Without extending, a plain step only collapses the selection to its near edge.
    if (!extend && !Empty() && !byWord)
        return MoveTo({Start(), false}, false);
    std::size_t index = caret_.index;
    if (byWord && wordsWithinRows_)
    {
        const std::size_t row = layout.RowOf(caret_);
        if (index == layout.Row(row).start)
        {
            // Where the previous row was wrapped, its end and this row's start are the same index,
            // so the flag is what moves the caret up.
            if (row > 0)
                MoveTo({layout.Row(row - 1).end, layout.IsWrapped(row - 1)}, extend);
            return;
        }
        index = std::max(words_->PreviousStop(layout.Text(), index), layout.Row(row).start);
    }
    else if (byWord)
        index = words_->PreviousStop(layout.Text(), index);
    else
        index = PreviousStep(layout, index);
    MoveTo({index, false}, extend);
}

void TextSelection::Right(const TextLayout& layout, bool extend, bool byWord)
{
    if (!extend && !Empty() && !byWord)
        return MoveTo({End(), false}, false);
    std::size_t index = caret_.index;
    if (byWord && wordsWithinRows_)
    {
        const std::size_t row = layout.RowOf(caret_);
        const TextSpan& bounds = layout.Row(row);
        if (index >= bounds.end)
        {
            if (row + 1 < layout.RowCount())
                MoveTo({layout.Row(row + 1).start, false}, extend);
            return;
        }
        index = std::min(words_->NextStop(layout.Text(), index), bounds.end);
        // A stop at a wrapped row's end stays on this row instead of showing at the start of the
        // next.
        return MoveTo(layout.PlaceInRow(row, index), extend);
    }
    if (byWord)
        index = words_->NextStop(layout.Text(), index);
    else
        index = NextStep(layout, index);
    MoveTo({index, false}, extend);
}

void TextSelection::Down(const TextLayout& layout, long rows, bool extend)
{
    // Keeps the first x through a run of vertical moves, so crossing a short row doesn't lose the
    // column.
    const int goalX = goalX_ >= 0 ? goalX_ : layout.XOf(caret_);
    const long last = static_cast<long>(layout.RowCount()) - 1;
    const long row = std::clamp(static_cast<long>(layout.RowOf(caret_)) + rows, 0L, last);
    MoveTo(layout.PositionAt(static_cast<std::size_t>(row), goalX), extend);
    // Has to follow MoveTo, which clears it.
    goalX_ = goalX;
}

void TextSelection::RowStart(const TextLayout& layout, bool extend)
{
    MoveTo({layout.Row(layout.RowOf(caret_)).start, false}, extend);
}

void TextSelection::RowEnd(const TextLayout& layout, bool extend)
{
    const std::size_t row = layout.RowOf(caret_);
    MoveTo(layout.PlaceInRow(row, layout.Row(row).end), extend);
}

void TextSelection::TextStart(bool extend)
{
    MoveTo({0, false}, extend);
}

void TextSelection::TextEnd(const TextLayout& layout, bool extend)
{
    MoveTo({layout.Text().size(), false}, extend);
}

// Places after the replaced span shift with the text, and those inside it fall back to its start.
// With start 3, removed 2 and inserted 4, index 7 becomes 9 and index 4 becomes 3.
void TextSelection::Follow(const TextChange& change)
{
    const auto moved = [&](std::size_t index)
    {
        if (index >= change.start + change.removed)
            return index - change.removed + change.inserted;
        return std::min(index, change.start);
    };
    Select(moved(anchor_.index), moved(caret_.index));
}

std::size_t TextSelection::NextStep(const TextLayout& layout, std::size_t index) const
{
    const std::u16string& text = layout.Text();
    // Line breaks and the end of the text are left to the layout in either mode; otherwise a step
    // is one code point, so marks are passed singly.
    if (steps_ == CaretSteps::Characters || index >= text.size() || layout.LineBreakAt(index) > 0)
        return layout.NextBoundary(index);
    return index + (PairAt(text, index) ? 2 : 1);
}

std::size_t TextSelection::PreviousStep(const TextLayout& layout, std::size_t index) const
{
    const std::u16string& text = layout.Text();
    if (steps_ == CaretSteps::Characters || index == 0 || text[index - 1] == u'\n')
        return layout.PreviousBoundary(index);
    // The check for 2 comes first, as index - 2 would wrap round at index 1.
    return index - (index >= 2 && PairAt(text, index - 2) ? 2 : 1);
}
