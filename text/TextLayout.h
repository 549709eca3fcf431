#pragma once

// Lines of a text box wrapped at its width, and the mapping between positions in the
// text and points in the box. Portable: a backend supplies the width of each character and
// draws the rows.

#include "LayoutRules.h"
#include "TextSource.h"
#include "TextSpan.h"
#include "WordRule.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The advance of one code point, in the backend's units; asked once per code point and kept.
class GlyphAdvances
{
public:
    using Measure = std::function<int(char32_t)>;
    // The advances of several code points at once, in their order: for a backend that pays
    // for each call more than for each character.
    using MeasureMany = std::function<std::vector<int>(std::u32string_view)>;

    explicit GlyphAdvances(Measure measure, MeasureMany measureMany = {});
    // Measures in one call every code point of text not measured yet.
    void Learn(std::u16string_view text);
    int Of(char32_t codePoint)
    {
        if (const int* known = Known(codePoint))
            return *known;
        return OfSlow(codePoint);
    }
    // The advances of the printable ASCII characters other than space, and -1 for every other
    // code unit below 128: what the wrapping can take without a second look.
    const std::array<int, 128>& Printable();
    // Forgets every advance, for a new font or scale.
    void Clear();

private:
    // The Basic Multilingual Plane in pages of 256 code points, each made when a character of it
    // is first measured: wrapping a row asks for every character's advance, and a direct
    // look-up keeps that at the speed of the text for every script.
    static constexpr std::size_t PageSize = 256;
    static constexpr std::size_t Pages = 0x10000 / PageSize;

    const int* Known(char32_t codePoint) const
    {
        if (codePoint >= PageSize * Pages)
            return nullptr;
        const std::vector<int>& page = pages_[codePoint / PageSize];
        if (page.empty() || page[codePoint % PageSize] < 0)
            return nullptr;
        return &page[codePoint % PageSize];
    }
    int OfSlow(char32_t codePoint);

    void Keep(char32_t codePoint, int advance);
    // A character's place in its page, which is made when first needed.
    int& Slot(char32_t codePoint);

    // What a page holds for a character not measured yet, and for one that Learn is measuring.
    static constexpr int Unmeasured = -1;
    static constexpr int Listed = -2;

    Measure measure_;
    MeasureMany measureMany_;
    std::array<std::vector<int>, Pages> pages_;
    std::array<int, 128> printable_{};
    bool printableMeasured_ = false;
    std::unordered_map<char32_t, int> beyondThePlane_;
};

// A place between two characters. At the point where a row was wrapped, the same index is both
// the end of one row and the start of the next; atRowEnd chooses the end.
struct TextPosition
{
    std::size_t index = 0;
    bool atRowEnd = false;

    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// What a new text changed: the first start code units and everything after removed units of the
// old text are kept, and inserted units stand in their place. Neither end splits a surrogate pair.
struct TextChange
{
    std::size_t start = 0;
    std::size_t removed = 0;
    std::size_t inserted = 0;
    // The same spans counted in characters, a surrogate pair being one.
    std::size_t removedCharacters = 0;
    std::size_t insertedCharacters = 0;
};

class TextLayout
{
public:
    TextLayout(const LayoutRules& rules, GlyphAdvances::Measure measure,
               GlyphAdvances::MeasureMany measureMany = {});

    const std::u16string& Text() const { return text_; }
    // Nothing, and nothing rewrapped, when the text is equal to the current one. Only the rows
    // near the change are wrapped again, so that a change costs what it changes. Whoever must
    // hear of the change while the old text still stands is told first.
    using BeforeChange = std::function<void(const TextChange&)>;
    std::optional<TextChange> SetText(std::u16string text, const BeforeChange& before = {});
    // The same for a text that writes itself, block by block, into the memory that will hold
    // it: each block is compared with the text shown as it is written.
    std::optional<TextChange> SetText(const TextSource& text, const BeforeChange& before = {});
    // An edit: removed units from start give way to inserted. Widened where it would split a
    // surrogate pair, as the returned change says.
    TextChange Replace(std::size_t start, std::size_t removed, std::u16string_view inserted);
    // The width available to a row; rows are wrapped again when it changes. Until a box is
    // given its width nothing is measured, and its rows end at its line breaks alone: its text
    // and font may still change before it is first shown.
    void SetWidth(int width);
    int Width() const { return width_.value_or(0); }
    // Wraps again with new advances, after a change of font.
    void ClearAdvances();
    // A rule of words that says where rows end, in place of the rules' own: a row that cannot
    // take a character ends where the rule finds the start of that character's word, as the
    // edit control asks a program's word-break function. None for the rules' own.
    void SetBreakRule(const WordRule* rule);
    // Tab stops of the box's own, in the units of the rules' TabStops: one is the distance
    // between every two; more are the stops themselves, after which the rules' own follow;
    // none, the rules' own.
    void SetTabStops(std::vector<int> stops);
    // The text with the edit control's soft line break, CR CR LF, at the end of every row that
    // was wrapped rather than ended by a line break.
    std::u16string WithSoftLineBreaks() const;

    // A tab's is the distance between two of the rules' tab stops.
    int AdvanceOf(char32_t codePoint) const
    {
        return codePoint == U'\t' ? TabStop() : advances_.Of(codePoint);
    }
    // The length of the line break that starts at index, 0 where none does.
    std::size_t LineBreakAt(std::size_t index) const
    {
        return rules_.lineBreaks.LengthAt(text_, index);
    }

    std::size_t RowCount() const { return rows_.size(); }
    // One visual row: its characters, line break excluded.
    const TextSpan& Row(std::size_t row) const { return rows_[row]; }
    // True when the row ends where the text was wrapped rather than at a line break.
    bool IsWrapped(std::size_t row) const;
    // The place at index in row: at the row's end where the row was wrapped there, the same
    // index being the next row's start.
    TextPosition PlaceInRow(std::size_t row, std::size_t index) const
    {
        return {index, index == rows_[row].end && IsWrapped(row)};
    }

    // The advance of each code unit of the row, for a backend that places every character
    // itself: a surrogate pair's advance on its first unit, a tab's up to its stop.
    std::vector<int> RowAdvances(std::size_t row) const;

    std::size_t RowOf(TextPosition position) const;
    int XOf(TextPosition position) const;
    // The position nearest to x in row.
    TextPosition PositionAt(std::size_t row, int x) const;

    // Characters before the first units code units, and the code units of the first count
    // characters: at once where the text holds no surrogate pair, as text of escapes never does.
    std::size_t CharactersBefore(std::size_t units) const;
    std::size_t UnitsOfCharacters(std::size_t count) const;

    // One step over a whole character: a surrogate pair and the marks that join it go together.
    std::size_t NextBoundary(std::size_t index) const;
    std::size_t PreviousBoundary(std::size_t index) const;

private:
    std::vector<TextSpan> Wrapped() const;
    // Appends the rows from the row start from, and stops at the first row start resume takes
    // (true) or at the end of the text (false).
    template <typename Resume>
    bool Wrap(std::size_t from, std::vector<TextSpan>& rows, Resume resume) const;
    // Where a row ends, and where the next one starts: NoBreak after the last.
    struct RowEnd
    {
        std::size_t end;
        std::size_t next;
    };
    // What wrapping a row needs at hand: the advances of printable ASCII once the box has its
    // width, copied out of the rules so that the loops keep them in registers.
    struct RowRules
    {
        const std::array<int, 128>* printable;
        LineBreaks lineBreaks;
        bool spacesHang;
    };
    // A row as it fills: where it started, how wide it is so far, its last place to end, after
    // a space or before a backslash, and where it ends once that is known.
    struct RowFill
    {
        std::size_t start;
        int x = 0;
        std::size_t lastBreak = NoBreak;
        std::size_t end = NoBreak;
    };
    static constexpr std::size_t NoBreak = static_cast<std::size_t>(-1);
    RowEnd EndOfLine(std::size_t start, const RowRules& rules) const;
    RowEnd EndOfRow(std::size_t start, const RowRules& rules) const;
    std::size_t FitRun(std::size_t index, RowFill& fill, const RowRules& rules) const;
    std::size_t FitEscapes(std::size_t index, RowFill& fill,
                           const std::array<int, 128>& printable) const;
    std::optional<TextChange> Take(std::u16string text, std::size_t start, std::size_t kept,
                                   bool printableAsciiOnly, const BeforeChange& before);
    void Splice(std::size_t start, std::size_t removed, std::u16string_view inserted);
    void Rewrap(const TextChange& change);
    int AdvanceAt(std::size_t index, int x, std::size_t& length) const;
    // Where a row that cannot take the character at index ends.
    std::size_t RowEndBefore(std::size_t rowStart, std::size_t index, std::size_t lastBreak) const;
    std::size_t WordBrokenBefore(std::size_t rowStart, std::size_t index) const;
    int TabStop() const;
    // The rules' unit of tab stops, four times over, in layout units.
    int FourTabUnits() const;
    // The first tab stop right of x, within a row.
    int NextTabStop(int x) const;

    LayoutRules rules_;
    std::u16string text_;
    // Filled as characters are first met, by queries as much as by wrapping.
    mutable GlyphAdvances advances_;
    std::optional<int> width_;
    std::vector<TextSpan> rows_;
    std::size_t surrogatePairs_ = 0;
    // Measured when a tab is first met, from the advances.
    mutable int tabStop_ = 0;
    std::vector<int> tabStops_;
    const WordRule* breakRule_ = nullptr;
};
