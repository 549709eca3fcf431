// The edit control's words: runs of characters other than blanks, within its lines.

#include "CharacterClasses.h"
#include "TextBoxProfile.h"
#include "WordRule.h"

#include <algorithm>

namespace
{

class BlankSeparated final : public WordRule
{
public:
    std::size_t PreviousStop(std::u16string_view text, std::size_t index) const override
    {
        while (index > 0 && IsBlank(text[index - 1]))
            --index;
        while (index > 0 && !IsBlank(text[index - 1]))
            --index;
        return index;
    }

    std::size_t NextStop(std::u16string_view text, std::size_t index) const override
    {
        while (index < text.size() && !IsBlank(text[index]))
            ++index;
        while (index < text.size() && IsBlank(text[index]))
            ++index;
        return index;
    }

    // As the edit control's double click, from the caret place nearest the pointer, within its
    // line: from the start of the word before that place to the start of the next word, so
    // that a word takes the blanks after it along. On an empty line, back to the last word
    // before it.
    TextSpan WordAt(std::u16string_view text, std::size_t index) const override
    {
        index = std::min(index, text.size());
        const LineBreaks& lineBreaks = EditControlProfile().layout.lineBreaks;
        const std::size_t lineStart = lineBreaks.LineStart(text, index);
        const std::size_t lineEnd = lineBreaks.LineEnd(text, index);
        if (lineStart == lineEnd)
            return {PreviousStop(text, index), index};
        std::size_t start = index;
        while (start > lineStart && IsBlank(text[start - 1]))
            --start;
        while (start > lineStart && !IsBlank(text[start - 1]))
            --start;
        std::size_t end = index;
        while (end < lineEnd && !IsBlank(text[end]))
            ++end;
        while (end < lineEnd && IsBlank(text[end]))
            ++end;
        return {start, end};
    }

    std::optional<std::size_t> BoundaryBefore(std::u16string_view text, std::size_t index,
                                              TextBoundary boundary, bool strictly) const override
    {
        index = std::min(index, text.size());
        for (std::size_t at = strictly ? index : index + 1; at-- > 0;)
            if (Is(text, at, boundary))
                return at;
        return std::nullopt;
    }

    std::optional<std::size_t> BoundaryAfter(std::u16string_view text, std::size_t index,
                                             TextBoundary boundary, bool strictly) const override
    {
        for (std::size_t at = strictly ? index + 1 : index; at <= text.size(); ++at)
            if (Is(text, at, boundary))
                return at;
        return std::nullopt;
    }

private:
    static bool Is(std::u16string_view text, std::size_t at, TextBoundary boundary)
    {
        const bool wordBefore = at > 0 && !IsBlank(text[at - 1]);
        const bool wordAfter = at < text.size() && !IsBlank(text[at]);
        switch (boundary)
        {
        case TextBoundary::WordStart:
            return wordAfter && !wordBefore;
        case TextBoundary::WordEnd:
            return wordBefore && !wordAfter;
        case TextBoundary::SentenceStart:
        case TextBoundary::SentenceEnd:
            break;
        }
        return false;
    }
};

} // namespace

const WordRule& BlankSeparatedWords()
{
    static const BlankSeparated rule;
    return rule;
}
