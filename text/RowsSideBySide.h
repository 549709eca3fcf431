#pragma once

// Rows whose characters stand side by side, each where its advance puts it: how a platform
// that sets plain text without shaping (GDI) draws a row, answered from the layout's measures
// alone.

#include "TextBoxPlatform.h"
#include "TextLayout.h"

#include <string_view>
#include <vector>

class RowsSideBySide
{
public:
    explicit RowsSideBySide(const TextLayout& layout) : layout_(layout) {}

    int XOf(TextPosition place) const { return layout_.XOf(place); }
    TextPosition PlaceAt(std::size_t row, int x) const { return layout_.PositionAt(row, x); }
    std::size_t CharacterAt(std::size_t row, int x) const;
    RowShaping::Extent CharacterExtent(std::size_t index) const;
    int ComposedCursorX(TextPosition caret, const Composition& composition) const
    {
        return XOf(caret) +
               Width(std::u16string_view(composition.text).substr(0, composition.cursor));
    }
    // The advance of each code unit of text, a surrogate pair's on its first unit, and their sum.
    std::vector<int> Advances(std::u16string_view text) const;
    int Width(std::u16string_view text) const;

private:
    const TextLayout& layout_;
};
