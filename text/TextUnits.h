#pragma once

// The units an assistive tool reads a box by, and where each starts: characters as the caret
// steps over them, words as Ctrl+arrows find them, rows as the box wraps them, paragraphs
// between line breaks, pages of the rows in sight, and the whole text. Portable: the backend
// maps its accessibility interface's units and ranges onto these.

#include "TextLayout.h"
#include "WordRule.h"

#include <cstddef>
#include <optional>

enum class TextUnit
{
    Character,
    Word,
    Row,
    Paragraph,
    Page,
    Text,
};

// The units a screen reader reads by through ATK: a character is a code point (CR and LF
// each one), words and sentences by their starts or ends as the word rule finds them, lines
// by their starts or ends as the box shows its rows.
enum class ReadingBoundary
{
    Character,
    WordStart,
    WordEnd,
    SentenceStart,
    SentenceEnd,
    LineStart,
    LineEnd,
};

// The unit before the one at an offset, that one, or the one after.
enum class ReadingSide
{
    Before,
    At,
    After,
};

class TextUnits
{
public:
    // Rows [firstVisibleRow, firstVisibleRow + visibleRows) are in sight: they make a page.
    TextUnits(const TextLayout& layout, const WordRule& words, std::size_t firstVisibleRow,
              std::size_t visibleRows);

    // The first start of a unit after index (the end of the text past the last), and the last
    // one before it (0 before the first).
    std::size_t Next(TextUnit unit, std::size_t index) const;
    std::size_t Previous(TextUnit unit, std::size_t index) const;
    bool IsBoundary(TextUnit unit, std::size_t index) const;

    // The unit the span starts in. At the end of the text, the last unit, unless the text ends
    // in a line break and the unit is a row or a paragraph: that one is empty.
    TextSpan Enclosing(TextUnit unit, TextSpan span) const;
    // Moves a place alone by count units, or a span to the count-th unit from the one it
    // starts in; a span stays a whole unit, so it cannot move onto the end of the text. Returns
    // how many units it moved; the span is unchanged when none.
    int Move(TextUnit unit, TextSpan& span, int count) const;
    // Moves one end by count units; the other follows where it would be passed.
    int MoveEndpoint(TextUnit unit, TextSpan& span, bool start, int count) const;

    // As GTK's view answers: a unit runs from one boundary to the next, the one at the offset
    // from the nearest boundary at or before it to the next after it (for line ends, from the
    // one before it to the next at or after it).
    TextSpan Around(std::size_t at, ReadingBoundary boundary, ReadingSide side) const;

private:
    std::size_t Size() const { return layout_.Text().size(); }
    // The nearest boundary before index (or at it, unless strictly), and after it; none where
    // there is none.
    std::optional<std::size_t> Before(std::size_t index, ReadingBoundary boundary,
                                      bool strictly) const;
    std::optional<std::size_t> After(std::size_t index, ReadingBoundary boundary,
                                     bool strictly) const;
    std::size_t RowEdge(std::size_t row, ReadingBoundary boundary) const;
    std::size_t RowAt(std::size_t index) const;
    std::size_t RowStart(std::size_t row) const;
    std::size_t NextRow(std::size_t index) const;
    std::size_t PreviousRow(std::size_t index) const;
    std::size_t NextParagraph(std::size_t index) const;
    std::size_t PreviousParagraph(std::size_t index) const;
    long long PageStartRow(std::size_t row) const;
    std::size_t NextPage(std::size_t index) const;
    std::size_t PreviousPage(std::size_t index) const;

    const TextLayout& layout_;
    const WordRule& words_;
    std::size_t firstVisibleRow_;
    std::size_t visibleRows_;
};
