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
    std::pair<std::size_t, std::size_t> WordAt(std::u16string_view text,
                                               std::size_t index) const override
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
};

} // namespace

const WordRule& BlankSeparatedWords()
{
    static const BlankSeparated rule;
    return rule;
}
