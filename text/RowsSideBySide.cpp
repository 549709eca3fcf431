#include "RowsSideBySide.h"

#include "Surrogates.h"

#include <algorithm>

// Past the row's last character, that character.
std::size_t RowsSideBySide::CharacterAt(std::size_t row, int x) const
{
    const TextSpan bounds = layout_.Row(row);
    std::size_t index = bounds.start;
    while (index < bounds.end)
    {
        const std::size_t next = std::min(layout_.NextBoundary(index), bounds.end);
        if (x < layout_.XOf({next, next == bounds.end}) || next == bounds.end)
            return index;
        index = next;
    }
    return index;
}

RowShaping::Extent RowsSideBySide::CharacterExtent(std::size_t index) const
{
    const TextSpan bounds = layout_.Row(layout_.RowOf({index, false}));
    const int x = layout_.XOf({index, false});
    if (index >= bounds.end)
        return {x, 0};
    const std::size_t next = std::min(layout_.NextBoundary(index), bounds.end);
    return {x, layout_.XOf({next, true}) - x};
}

// The composition's characters set side by side from the caret, as the layout measures them.
int RowsSideBySide::ComposedCursorX(TextPosition caret, const Composition& composition) const
{
    int x = layout_.XOf(caret);
    const std::u16string_view text = composition.text;
    for (std::size_t index = 0; index < composition.cursor && index < text.size(); ++index)
    {
        char32_t codePoint = text[index];
        if (PairAt(text, index))
        {
            codePoint = CodePointOfPair(text[index], text[index + 1]);
            ++index;
        }
        x += layout_.AdvanceOf(codePoint);
    }
    return x;
}
