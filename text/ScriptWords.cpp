#include "ScriptWords.h"

#include "CharacterClasses.h"
#include "Surrogates.h"

#include <algorithm>

namespace
{

// The analysis reads a stretch of text around the index, never the whole of a text that may be
// millions of characters long. A word longer than this is cut where the stretch ends.
constexpr std::size_t Reach = 1024;

// The places between the characters of a stretch of text, with their UTF-16 indices.
class Stretch
{
public:
    Stretch(const ScriptAnalysis& analysis, std::u16string_view text, std::size_t index)
        : text_(text)
    {
        std::size_t first = index > Reach ? index - Reach : 0;
        std::size_t last = std::min(text.size(), index + Reach);
        if (first > 0 && IsLowSurrogate(text[first]))
            --first;
        if (last < text.size() && IsLowSurrogate(text[last]))
            ++last;
        // The second half of a surrogate pair starts no character.
        for (std::size_t i = first; i < last; ++i)
            if (i == first || !IsLowSurrogate(text[i]) || !IsHighSurrogate(text[i - 1]))
                units_.push_back(i);
        units_.push_back(last);
        places_ = analysis.Places(text.substr(first, last - first));
        places_.resize(units_.size());
    }

    std::size_t Count() const { return units_.size(); }
    std::size_t Unit(std::size_t place) const { return units_[place]; }
    const CharacterPlace& At(std::size_t place) const { return places_[place]; }
    // The place at index, or the last one before it.
    std::size_t PlaceOf(std::size_t index) const
    {
        return static_cast<std::size_t>(std::upper_bound(units_.begin(), units_.end(), index) -
                                        units_.begin()) -
               1;
    }

    // The nearest place before (after) place where the test holds.
    template <typename Test> std::optional<std::size_t> Before(std::size_t place, Test test) const
    {
        while (place-- > 0)
            if (test(places_[place]))
                return place;
        return std::nullopt;
    }
    template <typename Test> std::optional<std::size_t> After(std::size_t place, Test test) const
    {
        while (++place < Count())
            if (test(places_[place]))
                return place;
        return std::nullopt;
    }

    // Whether a line break stands between two indices.
    bool SameLine(std::size_t from, std::size_t to) const
    {
        return std::none_of(text_.begin() + static_cast<std::ptrdiff_t>(std::min(from, to)),
                            text_.begin() + static_cast<std::ptrdiff_t>(std::max(from, to)),
                            IsLineBreak);
    }
    std::size_t LineStart(std::size_t index) const
    {
        while (index > 0 && !IsLineBreak(text_[index - 1]))
            --index;
        return index;
    }
    std::size_t LineEnd(std::size_t index) const
    {
        while (index < text_.size() && !IsLineBreak(text_[index]))
            ++index;
        return index;
    }

private:
    std::u16string_view text_;
    std::vector<std::size_t> units_;
    std::vector<CharacterPlace> places_;
};

bool IsCursorStop(const CharacterPlace& place)
{
    return place.cursorStop;
}
bool IsWordStart(const CharacterPlace& place)
{
    return place.wordStart;
}
bool IsWordEnd(const CharacterPlace& place)
{
    return place.wordEnd;
}

bool Is(const CharacterPlace& place, TextBoundary kind)
{
    switch (kind)
    {
    case TextBoundary::WordStart:
        return place.wordStart;
    case TextBoundary::WordEnd:
        return place.wordEnd;
    case TextBoundary::SentenceStart:
        return place.sentenceStart;
    case TextBoundary::SentenceEnd:
        return place.sentenceEnd;
    }
    return false;
}

// Whether the nearest word boundary at or before the place starts a word.
bool Inside(const Stretch& stretch, std::size_t place)
{
    for (std::size_t i = place + 1; i-- > 0;)
        if (stretch.At(i).wordStart || stretch.At(i).wordEnd)
            return stretch.At(i).wordStart;
    return false;
}

// At a line's end, or the text's: from there to the end of the next line.
TextSpan NextLine(std::u16string_view text, std::size_t index)
{
    index = std::min(index, text.size());
    std::size_t next = index;
    if (next < text.size())
        next += text[next] == u'\r' && next + 1 < text.size() && text[next + 1] == u'\n' ? 2 : 1;
    while (next < text.size() && !IsLineBreak(text[next]))
        ++next;
    return {index, next};
}

TextSpan WordAround(const Stretch& stretch, std::size_t at)
{
    const std::size_t start =
        stretch.At(at).wordStart ? at : stretch.Before(at, IsWordStart).value_or(0);
    const std::size_t end =
        stretch.At(at).wordEnd ? at : stretch.After(at, IsWordEnd).value_or(stretch.Count() - 1);
    return {stretch.Unit(start), stretch.Unit(end)};
}

// At the end of a text that ends with a word, that word, as GTK's view selects it.
std::optional<TextSpan> LastWord(const ScriptAnalysis& analysis, std::u16string_view text,
                                 std::size_t index)
{
    if (text.empty() || index < text.size())
        return std::nullopt;
    const Stretch stretch(analysis, text, text.size());
    const std::size_t end = stretch.Count() - 1;
    if (!stretch.At(end).wordEnd)
        return std::nullopt;
    const std::optional<std::size_t> start = stretch.Before(end, IsWordStart);
    if (!start)
        return std::nullopt;
    return TextSpan{stretch.Unit(*start), text.size()};
}

// Between words: the room between them on that line.
TextSpan RoomAround(const Stretch& stretch, std::size_t at, std::size_t index)
{
    std::size_t start = stretch.LineStart(index);
    if (const auto previous = stretch.Before(at, IsWordStart))
        if (const auto end = stretch.After(*previous, IsWordEnd))
            if (stretch.SameLine(stretch.Unit(*end), index))
                start = stretch.Unit(*end);
    std::size_t end = stretch.LineEnd(index);
    if (const auto next = stretch.After(at, IsWordEnd))
        if (const auto nextStart = stretch.Before(*next, IsWordStart))
            if (stretch.SameLine(index, stretch.Unit(*nextStart)))
                end = stretch.Unit(*nextStart);
    return {start, end};
}

} // namespace

// To the start of the word before, or of the line when there is none; on the text's first
// line, with none before, GTK's view finds nowhere to go and stays.
std::size_t ScriptWords::PreviousStop(std::u16string_view text, std::size_t index) const
{
    const Stretch stretch(analysis_, text, index);
    if (const auto start = stretch.Before(stretch.PlaceOf(index), IsWordStart))
        return stretch.Unit(*start);
    const std::size_t lineStart = stretch.LineStart(index);
    return lineStart == 0 ? index : lineStart;
}

// To the end of the word after, or of the line when there is none.
std::size_t ScriptWords::NextStop(std::u16string_view text, std::size_t index) const
{
    const Stretch stretch(analysis_, text, index);
    const auto end = stretch.After(stretch.PlaceOf(index), IsWordEnd);
    return end ? stretch.Unit(*end) : stretch.LineEnd(index);
}

// Inside a word, that word; between words, the room between them on that line; at a line's
// end, from there to the end of the next line: what a double click selects in GTK's view.
TextSpan ScriptWords::WordAt(std::u16string_view text, std::size_t index) const
{
    if (const std::optional<TextSpan> last = LastWord(analysis_, text, index))
        return *last;
    if (index >= text.size() || IsLineBreak(text[index]))
        return NextLine(text, index);
    const Stretch stretch(analysis_, text, index);
    const std::size_t at = stretch.PlaceOf(index);
    return Inside(stretch, at) ? WordAround(stretch, at) : RoomAround(stretch, at, index);
}

std::optional<std::size_t> ScriptWords::DeleteStop(std::u16string_view text,
                                                   std::size_t index) const
{
    return NextCursorStop(text, index);
}

// A whole character, except where the script takes its marks off one by one.
std::optional<std::size_t> ScriptWords::BackspaceStop(std::u16string_view text,
                                                      std::size_t index) const
{
    if (index == 0)
        return 0;
    const Stretch stretch(analysis_, text, index);
    const std::size_t at = stretch.PlaceOf(index);
    if (at > 0 && stretch.At(at).backspaceDeletesCharacter &&
        !IsLineBreak(text[stretch.Unit(at - 1)]))
        return stretch.Unit(at - 1);
    const auto previous = stretch.Before(at, IsCursorStop);
    return previous ? stretch.Unit(*previous) : 0;
}

// A line break ends every stretch the analysis is shown, so a CR LF, which scripts keep
// together, is one stop.
std::size_t ScriptWords::NextCursorStop(std::u16string_view text, std::size_t index) const
{
    if (index >= text.size())
        return text.size();
    const Stretch stretch(analysis_, text, index);
    const auto next = stretch.After(stretch.PlaceOf(index), IsCursorStop);
    return next ? stretch.Unit(*next) : text.size();
}

std::optional<std::size_t> ScriptWords::BoundaryBefore(std::u16string_view text, std::size_t index,
                                                       TextBoundary boundary, bool strictly) const
{
    index = std::min(index, text.size());
    const Stretch stretch(analysis_, text, index);
    std::size_t at = stretch.PlaceOf(index);
    if (strictly && stretch.Unit(at) == index)
    {
        if (at == 0)
            return std::nullopt;
        --at;
    }
    for (std::size_t i = at + 1; i-- > 0;)
        if (Is(stretch.At(i), boundary))
            return stretch.Unit(i);
    return std::nullopt;
}

std::optional<std::size_t> ScriptWords::BoundaryAfter(std::u16string_view text, std::size_t index,
                                                      TextBoundary boundary, bool strictly) const
{
    index = std::min(index, text.size());
    const Stretch stretch(analysis_, text, index);
    std::size_t at = stretch.PlaceOf(index);
    if (strictly || stretch.Unit(at) != index)
        ++at;
    for (std::size_t i = at; i < stretch.Count(); ++i)
        if (Is(stretch.At(i), boundary))
            return stretch.Unit(i);
    return std::nullopt;
}
