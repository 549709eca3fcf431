#pragma once

// The caret and selection of a read-only text box, and the keyboard and mouse moves over its
// wrapped rows. Portable: a backend maps its events onto these.

#include "BoxKey.h"
#include "TextLayout.h"
#include "WordRule.h"

// What Left and Right step over: a whole character, its marks with it, or one code point (a
// surrogate pair whole), as the edit control steps.
enum class CaretSteps
{
    Characters,
    CodePoints,
};

class TextSelection
{
public:
    // wordsWithinRows: Ctrl+Left and Ctrl+Right stop at the ends of every row, as the edit
    // control's do, rather than passing from one row's words to the next.
    explicit TextSelection(const WordRule& words = BlankSeparatedWords(),
                           CaretSteps steps = CaretSteps::Characters, bool wordsWithinRows = false)
        : words_(&words), steps_(steps), wordsWithinRows_(wordsWithinRows)
    {
    }

    // Words found by another rule from here on.
    void SetWords(const WordRule& words) { words_ = &words; }

    // What the key does, as in every text box: Shift extends the selection; Ctrl moves by word
    // with Left and Right, and to the start or end of the text with Home and End. A page is
    // pageRows rows.
    // Keys that do not move the caret do nothing.
    void Press(const TextLayout& layout, BoxKey key, bool shift, bool control, long pageRows);

    TextPosition Caret() const { return caret_; }
    TextPosition Anchor() const { return anchor_; }
    std::size_t Start() const { return std::min(caret_.index, anchor_.index); }
    std::size_t End() const { return std::max(caret_.index, anchor_.index); }
    bool Empty() const { return caret_.index == anchor_.index; }

    // Puts the caret at position; extend keeps the anchor where it is, for a selection.
    void MoveTo(TextPosition position, bool extend);
    // Nothing selected, the caret at the selection's end or start; up and down moves after it
    // keep aiming for the column they aimed for.
    void CollapseTo(bool end);
    void Select(std::size_t anchor, std::size_t caret);
    // A selection a program or an assistive tool asks for: within the text, and neither end
    // between a CR and its LF, which it takes whole.
    void SelectWithin(const TextLayout& layout, std::size_t anchor, std::size_t caret);
    void SelectAll(const TextLayout& layout);
    // The word at index, as a double click chooses.
    void SelectWord(const TextLayout& layout, std::size_t index);

    void Left(const TextLayout& layout, bool extend, bool byWord);
    void Right(const TextLayout& layout, bool extend, bool byWord);
    // Moves by whole rows, keeping the column where the moves started.
    void Down(const TextLayout& layout, long rows, bool extend);
    void RowStart(const TextLayout& layout, bool extend);
    void RowEnd(const TextLayout& layout, bool extend);
    void TextStart(bool extend);
    void TextEnd(const TextLayout& layout, bool extend);

    // After an edit: a place inside what went stays at its start, one after it moves along.
    void Follow(const TextChange& change);

    // After a new text: the caret at the start and nothing selected.
    void Reset() { *this = TextSelection(*words_, steps_, wordsWithinRows_); }

    // The place one step after index, and one step before.
    std::size_t NextStep(const TextLayout& layout, std::size_t index) const;
    std::size_t PreviousStep(const TextLayout& layout, std::size_t index) const;

private:
    const WordRule* words_;
    CaretSteps steps_;
    bool wordsWithinRows_;
    TextPosition caret_;
    TextPosition anchor_;
    // The column up and down moves aim for, while they follow one another.
    int goalX_ = -1;
};
