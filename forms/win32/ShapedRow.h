#pragma once

// One row of text shaped by Uniscribe, for text whose glyphs are more than its characters set
// side by side: joining scripts, right-to-left runs, marks and clusters. It draws the row with
// its selection, and maps between places in the row and x.

#include <string_view>
#include <windows.h>

// After windows.h, which it needs.
#include <usp10.h>

class ShapedRow
{
public:
    // Whether text needs shaping: rows without need draw each character where its advance
    // puts it.
    static bool Needed(std::u16string_view text);

    // Shaped with the font of dc; a tab goes to the next multiple of tabWidth.
    ShapedRow(HDC dc, std::u16string_view text, int tabWidth);
    ~ShapedRow();
    ShapedRow(const ShapedRow&) = delete;
    ShapedRow& operator=(const ShapedRow&) = delete;

    // The x of the place before the index-th unit, or after the last at the end.
    int XOf(std::size_t index) const;
    // The place nearest to x.
    std::size_t IndexAt(int x) const;
    int Width() const;
    // Draws at (x, y), the units [selectionStart, selectionEnd) highlighted.
    void Draw(int x, int y, std::size_t selectionStart, std::size_t selectionEnd) const;

private:
    SCRIPT_STRING_ANALYSIS analysis_ = nullptr;
    std::size_t length_;
};
