#pragma once

// A text's paragraphs, each ended by a line break, and the places a caret reaches over them as
// GtkTextIter's line moves reach them: GtkTextView's paragraph keys are these moves put
// together, odd places included (an end already reached goes on to the next paragraph's).

#include "LayoutRules.h"

#include <cstddef>
#include <string_view>

class Paragraphs
{
public:
    Paragraphs(std::u16string_view text, const LineBreaks& breaks) : text_(text), breaks_(breaks) {}

    // The start of the paragraph holding index, and its end: where its line break starts. A
    // line separator (U+2028) breaks a row, not a paragraph, as GtkTextIter's lines go on past it.
    std::size_t Start(std::size_t index) const;
    std::size_t End(std::size_t index) const;
    bool StartsAt(std::size_t index) const { return Start(index) == index; }
    bool EndsAt(std::size_t index) const { return End(index) == index; }
    // The next paragraph's start, or the text's end from the last paragraph.
    std::size_t NextStart(std::size_t index) const;
    // The previous paragraph's start from a paragraph's start; the text's start from the first.
    std::size_t PreviousStart(std::size_t index) const;
    // The paragraph's end; from an end already, the next paragraph's end, or its start where it
    // is empty.
    std::size_t ForwardToEnd(std::size_t index) const;

private:
    std::u16string_view text_;
    const LineBreaks& breaks_;
};
