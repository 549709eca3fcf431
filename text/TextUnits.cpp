/*
 * Finds where reading units start in a text that a TextLayout has already split into rows, and
 * moves places and spans by those units. Next and Previous are the base: they clamp the index and
 * hand it to the word rule, to the caret's stepping or to the row, paragraph and page helpers, and
 * IsBoundary, Enclosing, Move and MoveEndpoint are built on them alone. Around is a second path
 * with its own boundaries, which it finds through Before and After. Nothing here changes the
 * layout or keeps state between calls.
 */
#include "TextUnits.h"

#include "Surrogates.h"
#include "TextSelection.h"

#include <algorithm>

// Layout and words are held by reference, so both must outlive this object. At least one visible
// row is kept, because PageStartRow divides by that number and NextPage adds it to move on.
TextUnits::TextUnits(const TextLayout& layout, const WordRule& words, std::size_t firstVisibleRow,
                     std::size_t visibleRows)
    : layout_(layout), words_(words), firstVisibleRow_(firstVisibleRow),
      visibleRows_(std::max<std::size_t>(1, visibleRows))
{
}

// Once index is the end of the text, the row, paragraph and page helpers return Size() again,
// which callers such as Move take as having nowhere left to go.
std::size_t TextUnits::Next(TextUnit unit, std::size_t index) const
{
    index = std::min(index, Size());
    switch (unit)
    {
    case TextUnit::Character:
        // As the caret steps: a surrogate pair and a CR LF whole.
        return TextSelection(words_, CaretSteps::CodePoints).NextStep(layout_, index);
    case TextUnit::Word:
        return words_.NextStop(layout_.Text(), index);
    case TextUnit::Row:
        return NextRow(index);
    case TextUnit::Paragraph:
        return NextParagraph(index);
    case TextUnit::Page:
        return NextPage(index);
    case TextUnit::Text:
        break;
    }
    return Size();
}

std::size_t TextUnits::Previous(TextUnit unit, std::size_t index) const
{
    index = std::min(index, Size());
    // Past this point index is at least 1, so there is text before it to step back over.
    if (index == 0)
        return 0;
    switch (unit)
    {
    case TextUnit::Character:
        return TextSelection(words_, CaretSteps::CodePoints).PreviousStep(layout_, index);
    case TextUnit::Word:
        return words_.PreviousStop(layout_.Text(), index);
    case TextUnit::Row:
        return PreviousRow(index);
    case TextUnit::Paragraph:
        return PreviousParagraph(index);
    case TextUnit::Page:
        return PreviousPage(index);
    case TextUnit::Text:
        break;
    }
    return 0;
}

// One step back and one forward again returns to index only if a unit starts there. With rows
// starting at 0, 5 and 9, index 5 goes to 0 and back to 5, while 7 goes to 5 and then 9, so it is
// no boundary.
bool TextUnits::IsBoundary(TextUnit unit, std::size_t index) const
{
    return index == 0 || index >= Size() || Next(unit, Previous(unit, index)) == index;
}

// Only span.start counts; the span's end is not looked at. RowCount() - 1 needs a layout with at
// least one row, even for an empty text.
TextSpan TextUnits::Enclosing(TextUnit unit, TextSpan span) const
{
    std::size_t start = std::min(span.start, Size());
    const bool emptyLastRow = layout_.Row(layout_.RowCount() - 1).start == Size();
    const bool emptyAtEnd = emptyLastRow && (unit == TextUnit::Row || unit == TextUnit::Paragraph);
    // At the end of the text the step back is taken unless an empty last row or paragraph stands
    // there; elsewhere it is taken only from inside a unit, since from a unit's start it would
    // give the unit before.
    if (start == Size() ? !emptyAtEnd : !IsBoundary(unit, start))
        start = Previous(unit, start);
    return {start, Next(unit, start)};
}

// A place moves from exactly where it is, but a span first goes back to the start of its unit.
// With rows starting at 0, 5 and 9 in a text of 12, moving {6, 7} by 5 rows starts at 5, reaches 9
// and stops, giving {9, 12} and returning 1.
int TextUnits::Move(TextUnit unit, TextSpan& span, int count) const
{
    const bool place = span.Empty();
    std::size_t at = std::min(span.start, Size());
    if (!place)
        at = Enclosing(unit, {at, at}).start;
    int moved = 0;
    for (; moved < count; ++moved)
    {
        const std::size_t next = Next(unit, at);
        // A span stops before the end of the text, where no unit would be left for it to cover; a
        // place may land there.
        if (next == at || (!place && next >= Size()))
            break;
        at = next;
    }
    // Runs only for a negative count, as the loop above never takes moved past a positive one. The
    // result is then negative too.
    for (; moved > count && at > 0; --moved)
        at = Previous(unit, at);
    // When nothing moved, the caller's span keeps its old ends, even if at was taken back to the
    // start of a unit.
    if (moved != 0)
        span = place ? TextSpan{at, at} : TextSpan{at, Next(unit, at)};
    return moved;
}

// The moved end isn't first snapped to a unit, so the first step may cover only part of one. The
// result is negative for moves back and falls short of count at either end of the text.
int TextUnits::MoveEndpoint(TextUnit unit, TextSpan& span, bool start, int count) const
{
    std::size_t at = std::min(start ? span.start : span.end, Size());
    int moved = 0;
    for (; moved < count && at < Size(); ++moved)
        at = Next(unit, at);
    for (; moved > count && at > 0; --moved)
        at = Previous(unit, at);
    span = {std::min(span.start, Size()), std::min(span.end, Size())};
    // The end that stays is pushed along rather than crossed, so start never passes end: moving
    // the start of {2, 4} to 5 gives {5, 5}.
    if (start)
        span = {at, std::max(at, span.end)};
    else
        span = {std::min(at, span.start), at};
    return moved;
}

// NextRow relies on an index at a row's start giving that row. If it gave the row before, NextRow
// would return the same index and never get on.
std::size_t TextUnits::RowAt(std::size_t index) const
{
    return layout_.RowOf({std::min(index, Size()), false});
}

// A row past the last one gives the end of the text, so callers can add to a row number without
// checking it against the count.
std::size_t TextUnits::RowStart(std::size_t row) const
{
    return row < layout_.RowCount() ? layout_.Row(row).start : Size();
}

std::size_t TextUnits::NextRow(std::size_t index) const
{
    return RowStart(RowAt(index) + 1);
}

// From inside a row this goes to that row's own start, and from its start to the row before: with
// starts 0, 5 and 9, 7 gives 5 and 5 gives 0.
std::size_t TextUnits::PreviousRow(std::size_t index) const
{
    const std::size_t row = RowAt(index);
    if (RowStart(row) < index)
        return RowStart(row);
    return row > 0 ? RowStart(row - 1) : 0;
}

// A paragraph is the rows from one line break to the next: the rows that follow a wrapped row
// belong to its paragraph.
std::size_t TextUnits::NextParagraph(std::size_t index) const
{
    std::size_t row = RowAt(index) + 1;
    // IsWrapped(row - 1) tells whether the row before runs on into this one, so the loop stops at
    // the first row that follows a line break.
    while (row < layout_.RowCount() && layout_.IsWrapped(row - 1))
        ++row;
    return RowStart(row);
}

std::size_t TextUnits::PreviousParagraph(std::size_t index) const
{
    const auto firstRowOf = [this](std::size_t row)
    {
        while (row > 0 && layout_.IsWrapped(row - 1))
            --row;
        return row;
    };
    // Like PreviousRow, this goes to the start of the paragraph index is in, or from there to the
    // first row of the one before.
    const std::size_t first = firstRowOf(RowAt(index));
    if (RowStart(first) < index)
        return RowStart(first);
    return first > 0 ? RowStart(firstRowOf(first - 1)) : 0;
}

// Pages are as many rows as are in sight, counted both ways from the first row in sight; the
// first page may be cut short by the start of the text.
long long TextUnits::PageStartRow(std::size_t row) const
{
    const auto top = static_cast<long long>(firstVisibleRow_);
    const auto rows = static_cast<long long>(visibleRows_);
    const long long offset = static_cast<long long>(row) - top;
    // Rounds down for rows above the first one in sight too, where plain division would round
    // towards zero. With top 5 and 3 rows a page, row 4 has offset -1 and page -1, so its page
    // starts at row 2; row 1 is on page -2, which starts at row -1.
    const long long page = offset >= 0 ? offset / rows : -((-offset + rows - 1) / rows);
    return top + page * rows;
}

std::size_t TextUnits::NextPage(std::size_t index) const
{
    // The sum is never negative, though the page's start may be: the page holds the row of index,
    // so the next one starts after that row.
    return RowStart(static_cast<std::size_t>(PageStartRow(RowAt(index)) +
                                             static_cast<long long>(visibleRows_)));
}

std::size_t TextUnits::PreviousPage(std::size_t index) const
{
    const auto firstRowOf = [this](std::size_t row)
    { return static_cast<std::size_t>(std::max(0LL, PageStartRow(row))); };
    // A first page cut short can start at a negative row, which is raised to 0 before the cast to
    // an unsigned type.
    const std::size_t first = firstRowOf(RowAt(index));
    if (RowStart(first) < index)
        return RowStart(first);
    return first > 0 ? RowStart(firstRowOf(first - 1)) : 0;
}

namespace
{

// An empty result means the word rule has no part in this boundary, and Before and After go on to
// handle characters and lines themselves.
std::optional<TextBoundary> WordBoundaryOf(ReadingBoundary boundary)
{
    switch (boundary)
    {
    case ReadingBoundary::WordStart:
        return TextBoundary::WordStart;
    case ReadingBoundary::WordEnd:
        return TextBoundary::WordEnd;
    case ReadingBoundary::SentenceStart:
        return TextBoundary::SentenceStart;
    case ReadingBoundary::SentenceEnd:
        return TextBoundary::SentenceEnd;
    default:
        return std::nullopt;
    }
}

bool IsLines(ReadingBoundary boundary)
{
    return boundary == ReadingBoundary::LineStart || boundary == ReadingBoundary::LineEnd;
}

} // namespace

// Any boundary other than LineStart gives the row's end, so callers must have dealt with words,
// sentences and characters first.
std::size_t TextUnits::RowEdge(std::size_t row, ReadingBoundary boundary) const
{
    return boundary == ReadingBoundary::LineStart ? layout_.Row(row).start : layout_.Row(row).end;
}

std::optional<std::size_t> TextUnits::Before(std::size_t index, ReadingBoundary boundary,
                                             bool strictly) const
{
    if (const std::optional<TextBoundary> word = WordBoundaryOf(boundary))
        return words_.BoundaryBefore(layout_.Text(), index, *word, strictly);
    if (boundary == ReadingBoundary::Character)
    {
        if (!strictly)
            return index;
        return index == 0 ? std::nullopt : std::optional(PreviousCodePoint(layout_.Text(), index));
    }
    // The test comes before the decrement, so row 0 is still looked at and the unsigned counter
    // doesn't wrap inside the loop. With LineStart and rows starting at 0, 5 and 9, 7 gives 5;
    // strictly before 5 gives 0, and strictly before 0 gives none.
    for (std::size_t row = layout_.RowOf({index, false}) + 1; row-- > 0;)
        if (RowEdge(row, boundary) < index || (!strictly && RowEdge(row, boundary) == index))
            return RowEdge(row, boundary);
    return std::nullopt;
}

std::optional<std::size_t> TextUnits::After(std::size_t index, ReadingBoundary boundary,
                                            bool strictly) const
{
    if (const std::optional<TextBoundary> word = WordBoundaryOf(boundary))
        return words_.BoundaryAfter(layout_.Text(), index, *word, strictly);
    if (boundary == ReadingBoundary::Character)
    {
        if (!strictly)
            return index;
        return index >= Size() ? std::nullopt : std::optional(NextCodePoint(layout_.Text(), index));
    }
    // The row of index is looked at first because its end may still lie ahead, though its start
    // does not.
    for (std::size_t row = layout_.RowOf({index, false}); row < layout_.RowCount(); ++row)
        if (RowEdge(row, boundary) > index || (!strictly && RowEdge(row, boundary) == index))
            return RowEdge(row, boundary);
    return std::nullopt;
}

// Where none is found, GTK's search for a start stops where it began going back and at the
// text's end going forward; for an end, at the text's start going back and where it began
// going forward. Lines run from the text's start to its end.
TextSpan TextUnits::Around(std::size_t at, ReadingBoundary boundary, ReadingSide side) const
{
    const std::u16string_view text = layout_.Text();
    at = std::min(at, Size());
    const bool lines = IsLines(boundary);
    const bool ends =
        boundary == ReadingBoundary::WordEnd || boundary == ReadingBoundary::SentenceEnd;
    // These two put the fallback in place of a missing boundary, so the spans below have both ends
    // even where Before or After finds nothing.
    const auto back = [&](std::size_t index, bool strictly)
    { return Before(index, boundary, strictly).value_or(lines || ends ? 0 : index); };
    const auto forth = [&](std::size_t index, bool strictly)
    { return After(index, boundary, strictly).value_or(lines || !ends ? Size() : index); };
    const bool lineEnds = boundary == ReadingBoundary::LineEnd;
    // Between a CR and its LF is still where the line ends.
    if (lines && at > 0 && at < text.size() && text[at - 1] == u'\r' && text[at] == u'\n')
        --at;
    // Just one side is strict, so an offset on a boundary belongs to a single unit. With word
    // starts at 0, 4 and 9, offset 4 gives {4, 9}; with line ends at 3 and 8, offset 3 gives {0,
    // 3} and offset 4 gives {3, 8}.
    TextSpan unit{back(at, lineEnds), forth(at, !lineEnds)};
    // The neighbour shares an edge with the unit found and searches strictly beyond it, or it
    // would find that edge again. Where nothing lies beyond, it can be empty.
    if (side == ReadingSide::Before)
        unit = {back(unit.start, true), unit.start};
    else if (side == ReadingSide::After)
        unit = {unit.end, forth(unit.end, true)};
    return unit;
}
