#include "TextLayout.h"

#include "CharacterClasses.h"
#include "CommonSpans.h"
#include "Surrogates.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <utility>

namespace
{

// A character of one code unit beyond ASCII that wraps by its advance alone: not half of a
// surrogate pair, not blank and not a line break in any box.
constexpr bool IsPlainCharacter(char16_t c)
{
    return c >= 0x80 && !IsSpace(c) && !IsLineBreak(c) && !IsHighSurrogate(c) && !IsLowSurrogate(c);
}

// A container that has room for a megabyte or more and uses less than a quarter of it gives the
// rest back: after a long text is deleted, or replaced by a short one, its units and rows do
// not keep their room for good.
template <typename Container> void GiveBackRoom(Container& container)
{
    constexpr std::size_t Megabyte = std::size_t{1} << 20;
    const std::size_t room = container.capacity() * sizeof(container[0]);
    if (room >= Megabyte && container.size() < container.capacity() / 4)
        container.shrink_to_fit();
}

// The average width of the Latin letters, rounded, as dialog templates take it for their unit.
int AverageLetterWidth(GlyphAdvances& advances)
{
    int letters = 0;
    for (char32_t c = U'A'; c <= U'Z'; ++c)
        letters += advances.Of(c) + advances.Of(c - U'A' + U'a');
    return (letters / 26 + 1) / 2;
}

} // namespace

GlyphAdvances::GlyphAdvances(Measure measure, MeasureMany measureMany)
    : measure_(std::move(measure)), measureMany_(std::move(measureMany))
{
    Clear();
}

void GlyphAdvances::Learn(std::u16string_view text)
{
    if (!measureMany_)
        return;
    std::u32string unknown;
    // Each character is listed once, however often it comes: a paste of a million ideographs
    // holds some thousands of them.
    std::unordered_set<char32_t> listedBeyondThePlane;
    for (std::size_t index = 0; index < text.size(); ++index)
    {
        char32_t codePoint = text[index];
        // Printable ASCII, once measured, at a glance: a paste of escapes is nothing else.
        if (codePoint < printable_.size() && printable_[codePoint] >= 0)
            continue;
        // A tab's advance is the layout's, from its tab stops.
        if (codePoint == U'\t')
            continue;
        if (PairAt(text, index))
        {
            codePoint = CodePointOfPair(text[index], text[index + 1]);
            ++index;
            if (!beyondThePlane_.contains(codePoint) &&
                listedBeyondThePlane.insert(codePoint).second)
                unknown += codePoint;
        }
        else if (int& advance = Slot(codePoint); advance == Unmeasured)
        {
            advance = Listed;
            unknown += codePoint;
        }
    }
    if (unknown.empty())
        return;
    std::vector<int> advances;
    const auto forgetListed = [&]
    {
        for (std::size_t index = advances.size(); index < unknown.size(); ++index)
            if (unknown[index] < PageSize * Pages)
                Slot(unknown[index]) = Unmeasured;
    };
    try
    {
        advances = measureMany_(unknown);
    }
    catch (...)
    {
        forgetListed();
        throw;
    }
    for (std::size_t index = 0; index < unknown.size() && index < advances.size(); ++index)
        Keep(unknown[index], advances[index]);
    forgetListed();
}

int& GlyphAdvances::Slot(char32_t codePoint)
{
    std::vector<int>& page = pages_[codePoint / PageSize];
    if (page.empty())
        page.assign(PageSize, Unmeasured);
    return page[codePoint % PageSize];
}

void GlyphAdvances::Keep(char32_t codePoint, int advance)
{
    advance = std::max(0, advance);
    if (codePoint >= PageSize * Pages)
    {
        beyondThePlane_.emplace(codePoint, advance);
        return;
    }
    Slot(codePoint) = advance;
}

void GlyphAdvances::Clear()
{
    for (std::vector<int>& page : pages_)
        page.clear();
    beyondThePlane_.clear();
    printable_.fill(-1);
    printableMeasured_ = false;
}

const std::array<int, 128>& GlyphAdvances::Printable()
{
    if (!printableMeasured_)
    {
        std::u16string printable;
        for (char16_t c = u'!'; c <= u'~'; ++c)
            printable += c;
        Learn(printable);
        printable_.fill(-1);
        for (char32_t c = U'!'; c <= U'~'; ++c)
            printable_[c] = Of(c);
        printableMeasured_ = true;
    }
    return printable_;
}

int GlyphAdvances::OfSlow(char32_t codePoint)
{
    if (const auto known = beyondThePlane_.find(codePoint); known != beyondThePlane_.end())
        return known->second;
    const int advance = std::max(0, measure_(codePoint));
    Keep(codePoint, advance);
    return advance;
}

TextLayout::TextLayout(const LayoutRules& rules, GlyphAdvances::Measure measure,
                       GlyphAdvances::MeasureMany measureMany)
    : rules_(rules), advances_(std::move(measure), std::move(measureMany))
{
    rows_ = Wrapped();
}

// Without the memory for the new rows the layout keeps its text and rows, and the caller learns
// of it from std::bad_alloc.
std::optional<TextChange> TextLayout::SetText(std::u16string text, const BeforeChange& before)
{
    const std::size_t start = CommonPrefix(text_, text);
    const std::size_t kept = CommonSuffix(text_, text, std::min(text_.size(), text.size()) - start);
    return Take(std::move(text), start, kept, false, before);
}

// Each block compared with the text shown while it is still in the cache it was written to.
std::optional<TextChange> TextLayout::SetText(const TextSource& source, const BeforeChange& before)
{
    const std::size_t size = source.Size();
    BlockwiseCommonSpans spans(text_, size);
    std::u16string text;
    text.resize_and_overwrite(
        size,
        [&](char16_t* out, std::size_t)
        {
            for (std::size_t first = 0; first < size; first += TextSource::BlockUnits)
            {
                const std::size_t count = std::min(TextSource::BlockUnits, size - first);
                source.Write(first, count, out + first);
                spans.Compare(first, out + first, count);
            }
            return size;
        });
    return Take(std::move(text), spans.Prefix(), spans.Suffix(), source.PrintableAsciiOnly(),
                before);
}

// The new text, which agrees with the shown one over its first start units and its last kept
// ones. Nothing, and nothing rewrapped, when the two are equal.
std::optional<TextChange> TextLayout::Take(std::u16string text, std::size_t start, std::size_t kept,
                                           bool printableAsciiOnly, const BeforeChange& before)
{
    if (start == text_.size() && start == text.size())
        return std::nullopt;
    // Widened so that no surrogate pair straddles either end.
    if (start > 0 && IsHighSurrogate(text_[start - 1]))
        --start;
    if (kept > 0 && IsLowSurrogate(text_[text_.size() - kept]))
        --kept;
    TextChange change{start, text_.size() - kept - start, text.size() - kept - start};
    const std::u16string_view inserted = std::u16string_view(text).substr(start, change.inserted);
    change.removedCharacters =
        change.removed -
        (surrogatePairs_ == 0
             ? 0
             : SurrogatePairs(std::u16string_view(text_).substr(start, change.removed)));
    change.insertedCharacters =
        change.inserted - (printableAsciiOnly ? 0 : SurrogatePairs(inserted));
    if (before)
        before(change);
    if (width_ && !printableAsciiOnly)
        advances_.Learn(inserted);
    text_.swap(text);
    try
    {
        Rewrap(change);
    }
    catch (...)
    {
        text_.swap(text);
        throw;
    }
    surrogatePairs_ += (change.inserted - change.insertedCharacters);
    surrogatePairs_ -= (change.removed - change.removedCharacters);
    return change;
}

TextChange TextLayout::Replace(std::size_t start, std::size_t removed, std::u16string_view inserted)
{
    start = std::min(start, text_.size());
    removed = std::min(removed, text_.size() - start);
    std::u16string replacement(inserted);
    // A half of a pair on either side joins the change, so that the pair is counted whole.
    if (start > 0 && IsHighSurrogate(text_[start - 1]))
    {
        --start;
        ++removed;
        replacement.insert(replacement.begin(), text_[start]);
    }
    if (start + removed < text_.size() && IsLowSurrogate(text_[start + removed]))
    {
        replacement += text_[start + removed];
        ++removed;
    }
    std::u16string old = text_.substr(start, removed);
    TextChange change{start, removed, replacement.size()};
    change.removedCharacters = removed - SurrogatePairs(old);
    change.insertedCharacters = replacement.size() - SurrogatePairs(replacement);
    if (width_)
        advances_.Learn(replacement);
    Splice(start, removed, replacement);
    try
    {
        Rewrap(change);
    }
    catch (...)
    {
        Splice(start, replacement.size(), old);
        throw;
    }
    surrogatePairs_ += (change.inserted - change.insertedCharacters);
    surrogatePairs_ -= (change.removed - change.removedCharacters);
    return change;
}

// In place: only the text after the edit moves. The text keeps room to grow, so that the keys
// typed after a paste of megabytes ask for no more memory than they add, yet not so much that
// a paste of a gigabyte needs half as much again. (Not std::u16string::replace, which clang 14
// builds, with libstdc++ 12 in C++23, to copy the whole text through a new block every call.)
void TextLayout::Splice(std::size_t start, std::size_t removed, std::u16string_view inserted)
{
    const std::size_t before = text_.size();
    const std::size_t after = before - removed + inserted.size();
    constexpr std::size_t MostRoom = std::size_t{1} << 20;
    if (after > text_.capacity())
        text_.reserve(after + std::min(after / 2, MostRoom));
    if (after > before)
        text_.resize(after);
    char16_t* const at = text_.data() + start;
    std::char_traits<char16_t>::move(at + inserted.size(), at + removed, before - start - removed);
    std::char_traits<char16_t>::copy(at, inserted.data(), inserted.size());
    if (after < before)
        text_.resize(after);
    GiveBackRoom(text_);
}

// A row ends at the first character that does not fit, which lies at most two rows further on
// (the rest of its word goes to the next row, which may itself end at an earlier space), so the
// rows more than two before the one holding the change stay as they are. Wrapping then goes on
// until it starts a row past the change where an old row started: from there the text and so
// the rows are the old ones, moved along.
void TextLayout::Rewrap(const TextChange& change)
{
    const std::size_t changedRow = RowOf({change.start, false});
    const std::size_t kept = changedRow >= 2 ? changedRow - 2 : 0;
    const std::size_t changeEnd = change.start + change.inserted;
    std::size_t old = kept;
    std::vector<TextSpan> fresh;
    const bool resumed = Wrap(rows_[kept].start, fresh,
                              [&](std::size_t start)
                              {
                                  if (start < changeEnd)
                                      return false;
                                  const std::size_t oldStart =
                                      start - change.inserted + change.removed;
                                  while (old < rows_.size() && rows_[old].start < oldStart)
                                      ++old;
                                  return old < rows_.size() && rows_[old].start == oldStart;
                              });
    const std::size_t tail = resumed ? old : rows_.size();
    rows_.reserve(kept + fresh.size() + (rows_.size() - tail));
    for (std::size_t row = tail; row < rows_.size(); ++row)
    {
        rows_[row].start = rows_[row].start - change.removed + change.inserted;
        rows_[row].end = rows_[row].end - change.removed + change.inserted;
    }
    const auto at = rows_.begin() + static_cast<std::ptrdiff_t>(kept);
    rows_.erase(at, rows_.begin() + static_cast<std::ptrdiff_t>(tail));
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(kept), fresh.begin(), fresh.end());
    GiveBackRoom(rows_);
}

void TextLayout::SetWidth(int width)
{
    if (width == width_)
        return;
    const std::optional<int> previous = std::exchange(width_, width);
    try
    {
        rows_ = Wrapped();
    }
    catch (...)
    {
        width_ = previous;
        throw;
    }
}

std::size_t TextLayout::CharactersBefore(std::size_t units) const
{
    units = std::min(units, text_.size());
    if (surrogatePairs_ == 0)
        return units;
    return units - SurrogatePairs(std::u16string_view(text_).substr(0, units));
}

std::size_t TextLayout::UnitsOfCharacters(std::size_t count) const
{
    if (surrogatePairs_ == 0)
        return std::min(count, text_.size());
    std::size_t index = 0;
    for (; count > 0 && index < text_.size(); --count)
        index += IsHighSurrogate(text_[index]) && index + 1 < text_.size() &&
                         IsLowSurrogate(text_[index + 1])
                     ? 2
                     : 1;
    return index;
}

void TextLayout::ClearAdvances()
{
    advances_.Clear();
    tabStop_ = 0;
    rows_ = Wrapped();
}

bool TextLayout::IsWrapped(std::size_t row) const
{
    return row + 1 < rows_.size() && rows_[row + 1].start == rows_[row].end;
}

void TextLayout::SetBreakRule(const WordRule* rule)
{
    breakRule_ = rule;
    rows_ = Wrapped();
}

void TextLayout::SetTabStops(std::vector<int> stops)
{
    tabStops_ = std::move(stops);
    rows_ = Wrapped();
}

std::u16string TextLayout::WithSoftLineBreaks() const
{
    std::u16string text;
    text.reserve(text_.size() + 3 * rows_.size());
    std::size_t from = 0;
    for (std::size_t row = 0; row + 1 < rows_.size(); ++row)
        if (IsWrapped(row))
        {
            text.append(text_, from, rows_[row].end - from);
            text += u"\r\r\n";
            from = rows_[row].end;
        }
    text.append(text_, from);
    return text;
}

int TextLayout::FourTabUnits() const
{
    return rules_.tabStops.unit == TabStops::Unit::Space ? 4 * advances_.Of(U' ')
                                                         : AverageLetterWidth(advances_);
}

// Measured once for a font, when a tab is first met.
int TextLayout::TabStop() const
{
    if (tabStop_ == 0)
        tabStop_ = std::max(1, rules_.tabStops.count * FourTabUnits() / 4);
    return tabStop_;
}

// The box's own stops, each scaled as the edit control scales dialog units, while they reach;
// then the rules' own. A distance of nothing gives tabs no width.
int TextLayout::NextTabStop(int x) const
{
    if (tabStops_.size() == 1)
    {
        const int every = tabStops_.front() * FourTabUnits() / 4;
        return every > 0 ? (x / every + 1) * every : x;
    }
    for (const int stop : tabStops_)
        if (const int at = stop * FourTabUnits() / 4; at > x)
            return at;
    return (x / TabStop() + 1) * TabStop();
}

// The advance of the character at index, which starts x into its row; length receives its
// length in code units. A tab reaches the next tab stop.
int TextLayout::AdvanceAt(std::size_t index, int x, std::size_t& length) const
{
    const char16_t c = text_[index];
    length = 1;
    if (c == u'\t')
        return NextTabStop(x) - x;
    if (c < 0x80)
        return advances_.Of(c);
    if (PairAt(text_, index))
    {
        length = 2;
        return advances_.Of(CodePointOfPair(c, text_[index + 1]));
    }
    return advances_.Of(c);
}

// Each row is wrapped from its own start alone, so that wrapping can begin again at any row.
template <typename Resume>
bool TextLayout::Wrap(std::size_t from, std::vector<TextSpan>& rows, Resume resume) const
{
    const std::size_t size = text_.size();
    // Nothing is measured for an empty box, as each box is at its start.
    if (from >= size)
    {
        rows.push_back({from, size});
        return false;
    }
    const RowRules rules{width_ ? &advances_.Printable() : nullptr, rules_.lineBreaks,
                         rules_.spacesHangPastWidth};
    for (std::size_t rowStart = from;;)
    {
        const RowEnd end = width_ ? EndOfRow(rowStart, rules) : EndOfLine(rowStart, rules);
        rows.push_back({rowStart, end.end});
        if (end.next == NoBreak)
            return false;
        rowStart = end.next;
        if (resume(rowStart))
            return true;
    }
}

// Until a box has its width, its rows end at its line breaks alone.
TextLayout::RowEnd TextLayout::EndOfLine(std::size_t start, const RowRules& rules) const
{
    const std::u16string_view text = text_;
    for (std::size_t index = start; index < text.size(); ++index)
        if (const std::size_t lineBreak = rules.lineBreaks.LengthAt(text, index))
            return {index, index + lineBreak};
    return {text.size(), NoBreak};
}

// Greedy: a row takes characters while they fit, then ends after its last space or before its
// last backslash, whichever comes later, as the edit control wraps (so that a run of escapes
// breaks only between two, each \xHH whole on its row), or, where it has neither, before the
// character that does not fit. Spaces hang past the width where the rules say so; otherwise a
// space must fit as any character, and the word before one that does not goes to the next row.
// Every row holds at least one character, and a row never ends before a character of no width,
// which belongs to the one before it.
TextLayout::RowEnd TextLayout::EndOfRow(std::size_t start, const RowRules& rules) const
{
    const std::u16string_view text = text_;
    const int width = *width_;
    RowFill fill{start};
    for (std::size_t index = start; index < text.size();)
    {
        index = FitRun(index, fill, rules);
        if (fill.end != NoBreak)
            return {fill.end, fill.end};
        if (index == text.size())
            break;
        const char16_t c = text[index];
        if (const std::size_t lineBreak = rules.lineBreaks.LengthAt(text, index))
            return {index, index + lineBreak};
        std::size_t length = 1;
        const int advance = AdvanceAt(index, fill.x, length);
        const bool space = IsSpace(c);
        if (space && rules.spacesHang)
        {
            fill.x += advance;
            index += length;
            fill.lastBreak = index;
            continue;
        }
        if (fill.x + advance > width && index > start && advance > 0)
        {
            const std::size_t end = RowEndBefore(start, index, fill.lastBreak);
            return {end, end};
        }
        if (c == u'\\' && index > start)
            fill.lastBreak = index;
        fill.x += advance;
        index += length;
        if (space)
            fill.lastBreak = index;
    }
    return {text.size(), NoBreak};
}

// Escapes, printable ASCII, and the other characters of one code unit that neither break a
// line nor are blank (the bulk of a text of escapes, and of a text of ideographs) need no more
// than their advance while they fit the row, each kind in a loop of its own; the index of the
// first character that takes the full path.
std::size_t TextLayout::FitRun(std::size_t index, RowFill& fill, const RowRules& rules) const
{
    const char16_t* units = text_.data();
    const std::size_t size = text_.size();
    const int width = *width_;
    const std::array<int, 128>& printable = *rules.printable;
    for (std::size_t runStart = size; runStart != index;)
    {
        runStart = index;
        // A program's rule of words says where rows end: nothing is taken for granted then.
        if (breakRule_ == nullptr)
            index = FitEscapes(index, fill, printable);
        if (fill.end != NoBreak)
            return index;
        while (index < size && units[index] < 128)
        {
            const int advance = printable[units[index]];
            if (advance < 0 || fill.x + advance > width)
                break;
            if (units[index] == u'\\' && index > fill.start)
                fill.lastBreak = index;
            fill.x += advance;
            ++index;
        }
        while (index < size && IsPlainCharacter(units[index]))
        {
            const int advance = advances_.Of(units[index]);
            if (fill.x + advance > width)
                break;
            fill.x += advance;
            ++index;
        }
    }
    return index;
}

// A run of escapes an escape at a step: each \xHH is four printable characters that the row
// may end before and nowhere inside, as the loop of printable ASCII would find them one by one.
std::size_t TextLayout::FitEscapes(std::size_t index, RowFill& fill,
                                   const std::array<int, 128>& printable) const
{
    const char16_t* units = text_.data();
    const std::size_t size = text_.size();
    const int room = *width_ - (printable[u'\\'] + printable[u'x']);
    // Each escape's first two units, read as one number.
    constexpr std::uint32_t Prefix = u'\\' | std::uint32_t{u'x'} << 16;
    int x = fill.x;
    std::size_t lastBreak = fill.lastBreak;
    while (index + 4 <= size)
    {
        std::uint32_t prefix;
        std::memcpy(&prefix, units + index, sizeof prefix);
        const char16_t high = units[index + 2];
        const char16_t low = units[index + 3];
        if (prefix != Prefix || high >= 128 || low >= 128 || high == u'\\' || low == u'\\')
            break;
        const int digits = printable[high] + printable[low];
        if (printable[high] < 0 || printable[low] < 0)
            break;
        // One character at a time the row would take the first of them that fit, and end
        // before the backslash of this one all the same.
        if (x + digits > room)
        {
            if (index > fill.start)
                fill.end = index;
            break;
        }
        if (index > fill.start)
            lastBreak = index;
        x += digits + (*width_ - room);
        index += 4;
    }
    fill.x = x;
    fill.lastBreak = lastBreak;
    return index;
}

// The start of the word the character belongs to, where the rule of words has it: the stop before
// the place after the character. Otherwise a backslash that does not fit is itself the last
// place to end; a blank that does not fit takes the word before it, which goes to the next row
// with its blanks, as the edit control carries the first word that does not fit, where that
// word does not start the row; and a row ends after its last space or before its last
// backslash. Where none of these lies after the row's start, the word is broken
// (WordBrokenBefore).
std::size_t TextLayout::RowEndBefore(std::size_t rowStart, std::size_t index,
                                     std::size_t lastBreak) const
{
    if (breakRule_ != nullptr)
    {
        const std::size_t stop = breakRule_->PreviousStop(text_, index + 1);
        return stop > rowStart && stop <= index ? stop : WordBrokenBefore(rowStart, index);
    }
    if (text_[index] == u'\\')
        return index;
    if (IsSpace(text_[index]))
    {
        std::size_t start = index;
        while (start > rowStart && IsSpace(text_[start - 1]))
            --start;
        while (start > rowStart && !IsSpace(text_[start - 1]) && text_[start] != u'\\')
            --start;
        return start > rowStart ? start : WordBrokenBefore(rowStart, index);
    }
    return lastBreak == NoBreak ? WordBrokenBefore(rowStart, index) : lastBreak;
}

// Before the character that does not fit, or, where the rules leave a character's room, before
// the one before it, a surrogate pair whole, so long as the row keeps a character.
std::size_t TextLayout::WordBrokenBefore(std::size_t rowStart, std::size_t index) const
{
    if (!rules_.longWordsLeaveTheLastCharacter)
        return index;
    const std::size_t before = index >= 2 && PairAt(text_, index - 2) ? index - 2 : index - 1;
    return before > rowStart ? before : index;
}

std::vector<TextSpan> TextLayout::Wrapped() const
{
    if (width_)
        advances_.Learn(text_);
    std::vector<TextSpan> rows;
    Wrap(0, rows, [](std::size_t) { return false; });
    return rows;
}

std::size_t TextLayout::RowOf(TextPosition position) const
{
    const auto after =
        std::upper_bound(rows_.begin(), rows_.end(), position.index,
                         [](std::size_t index, const TextSpan& row) { return index < row.start; });
    auto row = static_cast<std::size_t>(after - rows_.begin()) - 1;
    // Inside a line break the position belongs to the row the break ends.
    if (position.atRowEnd && row > 0 && rows_[row].start == position.index && IsWrapped(row - 1))
        --row;
    return row;
}

int TextLayout::XOf(TextPosition position) const
{
    const TextSpan& row = rows_[RowOf(position)];
    const std::size_t end = std::min(position.index, row.end);
    int x = 0;
    for (std::size_t index = row.start; index < end;)
    {
        std::size_t length = 1;
        x += AdvanceAt(index, x, length);
        index += length;
    }
    return x;
}

std::vector<int> TextLayout::RowAdvances(std::size_t row) const
{
    const TextSpan& bounds = rows_[row];
    std::vector<int> advances(bounds.end - bounds.start, 0);
    int x = 0;
    for (std::size_t index = bounds.start; index < bounds.end;)
    {
        std::size_t length = 1;
        const int advance = AdvanceAt(index, x, length);
        advances[index - bounds.start] = advance;
        x += advance;
        index += length;
    }
    return advances;
}

TextPosition TextLayout::PositionAt(std::size_t row, int x) const
{
    const TextSpan& bounds = rows_[std::min(row, rows_.size() - 1)];
    int left = 0;
    std::size_t index = bounds.start;
    while (index < bounds.end)
    {
        const std::size_t next = NextBoundary(index);
        int right = left;
        for (std::size_t at = index; at < next;)
        {
            std::size_t length = 1;
            right += AdvanceAt(at, right, length);
            at += length;
        }
        // Nearer its left edge than its right, as the edit control finds the character.
        if (2 * (x - left) < right - left)
            return {index, false};
        left = right;
        index = next;
    }
    return PlaceInRow(std::min(row, rows_.size() - 1), bounds.end);
}

std::size_t TextLayout::NextBoundary(std::size_t index) const
{
    const std::size_t size = text_.size();
    if (index >= size)
        return size;
    if (const std::size_t lineBreak = LineBreakAt(index))
        return index + lineBreak;
    std::size_t length = 1;
    AdvanceAt(index, 0, length);
    index += length;
    while (index < size && LineBreakAt(index) == 0 && AdvanceAt(index, 0, length) == 0)
        index += length;
    return index;
}

std::size_t TextLayout::PreviousBoundary(std::size_t index) const
{
    if (index == 0)
        return 0;
    // Start of the row holding index - 1, then step forward: rows start on boundaries.
    std::size_t at = rows_[RowOf({index - 1, false})].start;
    std::size_t previous = at;
    while (at < index)
    {
        previous = at;
        at = NextBoundary(at);
    }
    return previous;
}
