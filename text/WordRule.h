#pragma once

// Where words start and end, as a platform's own text box finds them: Ctrl+Left, Ctrl+Right
// and the double click follow it. Indices are UTF-16 code units.

#include "TextSpan.h"

#include <cstddef>
#include <optional>
#include <string_view>

// The boundaries that screen readers read by, as the platform's own box finds them.
enum class TextBoundary
{
    WordStart,
    WordEnd,
    SentenceStart,
    SentenceEnd,
};

class WordRule
{
public:
    virtual ~WordRule() = default;
    // Where Ctrl+Left goes from index, and Ctrl+Right.
    virtual std::size_t PreviousStop(std::u16string_view text, std::size_t index) const = 0;
    virtual std::size_t NextStop(std::u16string_view text, std::size_t index) const = 0;
    // What a double click at index selects.
    virtual TextSpan WordAt(std::u16string_view text, std::size_t index) const = 0;
    // Where Delete deletes to from index, and Backspace back to, where the script says more
    // than the box's caret steps do.
    virtual std::optional<std::size_t> DeleteStop(std::u16string_view, std::size_t) const
    {
        return std::nullopt;
    }
    virtual std::optional<std::size_t> BackspaceStop(std::u16string_view, std::size_t) const
    {
        return std::nullopt;
    }
    // The nearest boundary of the kind before index (or at it, unless strictly), and the
    // nearest after it (or at it, unless strictly); none where the rule finds none.
    virtual std::optional<std::size_t> BoundaryBefore(std::u16string_view text, std::size_t index,
                                                      TextBoundary boundary,
                                                      bool strictly) const = 0;
    virtual std::optional<std::size_t> BoundaryAfter(std::u16string_view text, std::size_t index,
                                                     TextBoundary boundary,
                                                     bool strictly) const = 0;
};

// The edit control's rule: a word is a run of characters other than blanks (spaces, tabs,
// line breaks). Ctrl+Right goes past the word and the blanks after it. It knows no sentences.
const WordRule& BlankSeparatedWords();
