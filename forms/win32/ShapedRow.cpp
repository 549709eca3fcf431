/*
 * Decides whether a row needs Uniscribe, and if so has it analyse the row once, when the object is
 * made. Measuring, hit testing and drawing then all read that one analysis, so they agree with
 * each other. An empty row or a failed analysis leaves the handle null: places and width come out
 * as 0, and nothing is drawn.
 */
#include "ShapedRow.h"

#include <algorithm>
#include <string>

// Uniscribe takes a tab for complex text; the layout stops tabs itself, where the box's own
// stops say.
bool ShapedRow::Needed(std::u16string_view text)
{
    if (text.empty())
        return false;
    // Declared outside the branch because text may view it until the call below.
    std::u16string plain;
    if (text.find(u'\t') != std::u16string_view::npos)
    {
        plain.assign(text);
        std::replace(plain.begin(), plain.end(), u'\t', u' ');
        text = plain;
    }
    // S_FALSE, the answer for plain text, also counts as success, so SUCCEEDED would not do here.
    return ScriptIsComplex(reinterpret_cast<const wchar_t*>(text.data()),
                           static_cast<int>(text.size()), SIC_COMPLEX) == S_OK;
}

ShapedRow::ShapedRow(HDC dc, std::u16string_view text, int tabWidth) : length_(text.size())
{
    if (text.empty())
        return;
    int stop = tabWidth;
    // Four is the scale of values already in pixels.
    SCRIPT_TABDEF tabs{1, 4, &stop, 0};
    const int length = static_cast<int>(text.size());
    // The glyph room is an estimate: 10 units get 31. The analysis keeps dc, which must stay valid
    // until the last Draw.
    if (FAILED(ScriptStringAnalyse(dc, text.data(), length, length * 3 / 2 + 16, -1,
                                   SSA_GLYPHS | SSA_FALLBACK | SSA_LINK | SSA_TAB, 0, nullptr,
                                   nullptr, nullptr, &tabs, nullptr, &analysis_)))
        analysis_ = nullptr;
}

ShapedRow::~ShapedRow()
{
    if (analysis_ != nullptr)
        ScriptStringFree(&analysis_);
}

int ShapedRow::XOf(std::size_t index) const
{
    if (analysis_ == nullptr || length_ == 0)
        return 0;
    int x = 0;
    // The end of the row is the trailing edge of its last unit.
    if (index >= length_)
        ScriptStringCPtoX(analysis_, static_cast<int>(length_) - 1, TRUE, &x);
    else
        ScriptStringCPtoX(analysis_, static_cast<int>(index), FALSE, &x);
    return x;
}

std::size_t ShapedRow::IndexAt(int x) const
{
    if (analysis_ == nullptr)
        return 0;
    int index = 0;
    int trailing = 0;
    ScriptStringXtoCP(analysis_, x, &index, &trailing);
    // A hit on the far half of unit 4 gives 4 + 1 = 5.
    return std::clamp<std::size_t>(static_cast<std::size_t>(std::max(0, index + trailing)), 0,
                                   length_);
}

int ShapedRow::Width() const
{
    const SIZE* size = analysis_ != nullptr ? ScriptString_pSize(analysis_) : nullptr;
    return size != nullptr ? size->cx : 0;
}

void ShapedRow::Draw(int x, int y, std::size_t selectionStart, std::size_t selectionEnd) const
{
    if (analysis_ == nullptr)
        return;
    const bool selected = selectionStart < selectionEnd;
    // An empty or reversed range goes in as 0, 0, which highlights nothing.
    ScriptStringOut(analysis_, x, y, 0, nullptr, selected ? static_cast<int>(selectionStart) : 0,
                    selected ? static_cast<int>(selectionEnd) : 0, FALSE);
}
