/*
 * Finds characters and their extents in a row from the x the layout gives each boundary, and
 * measures loose text, such as a composition, by adding up advances.
 */
#include "RowsSideBySide.h"

#include "Surrogates.h"

#include <algorithm>
#include <numeric>

// Past the row's last character, that character.
std::size_t RowsSideBySide::CharacterAt(std::size_t row, int x) const
{
    const TextSpan bounds = layout_.Row(row);
    std::size_t index = bounds.start;
    while (index < bounds.end)
    {
        const std::size_t next = std::min(layout_.NextBoundary(index), bounds.end);
        // A wrapped row's end and the next row's start can share an index, so the end is asked for
        // with the flag set.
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
    // At the row's end there is no character to measure: the extent is a place without width.
    if (index >= bounds.end)
        return {x, 0};
    const std::size_t next = std::min(layout_.NextBoundary(index), bounds.end);
    return {x, layout_.XOf({next, true}) - x};
}

std::vector<int> RowsSideBySide::Advances(std::u16string_view text) const
{
    std::vector<int> advances(text.size(), 0);
    for (std::size_t index = 0; index < text.size(); ++index)
    {
        if (PairAt(text, index))
        {
            // The low half keeps its 0, so a sum counts the pair once.
            advances[index] = layout_.AdvanceOf(CodePointOfPair(text[index], text[index + 1]));
            ++index;
        }
        else
            advances[index] = layout_.AdvanceOf(text[index]);
    }
    return advances;
}

int RowsSideBySide::Width(std::u16string_view text) const
{
    const std::vector<int> advances = Advances(text);
    return std::accumulate(advances.begin(), advances.end(), 0);
}
