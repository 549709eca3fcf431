#include "PangoWords.h"

#include "conversion/HexEscape.h"
#include "text/CharacterClasses.h"

#include <algorithm>
#include <optional>
#include <pango/pango.h>
#include <vector>

namespace
{

// Pango reads a stretch of text around the index, never the whole of a text that may be
// millions of characters long. A word longer than this is cut where the stretch ends.
constexpr std::size_t Reach = 1024;

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The boundaries between the characters of a stretch of text, with their UTF-16 indices.
class Stretch
{
public:
    Stretch(std::u16string_view text, std::size_t index) : text_(text)
    {
        std::size_t first = index > Reach ? index - Reach : 0;
        std::size_t last = std::min(text.size(), index + Reach);
        if (first > 0 && IsLowSurrogate(text[first]))
            --first;
        if (last < text.size() && IsLowSurrogate(text[last]))
            ++last;
        const std::string utf8 = TextToUtf8(text.substr(first, last - first));
        // The second half of a surrogate pair starts no character.
        for (std::size_t i = first; i < last; ++i)
            if (i == first || !IsLowSurrogate(text[i]) || !IsHighSurrogate(text[i - 1]))
                units_.push_back(i);
        units_.push_back(last);
        attributes_.resize(units_.size());
        pango_get_log_attrs(utf8.data(), static_cast<int>(utf8.size()), -1,
                            pango_language_get_default(), attributes_.data(),
                            static_cast<int>(attributes_.size()));
    }

    std::size_t Count() const { return units_.size(); }
    std::size_t Unit(std::size_t boundary) const { return units_[boundary]; }
    const PangoLogAttr& At(std::size_t boundary) const { return attributes_[boundary]; }
    // The boundary at index, or the last one before it.
    std::size_t BoundaryOf(std::size_t index) const
    {
        return static_cast<std::size_t>(std::upper_bound(units_.begin(), units_.end(), index) -
                                        units_.begin()) -
               1;
    }

    std::optional<std::size_t> CursorStopBefore(std::size_t boundary) const
    {
        while (boundary-- > 0)
            if (attributes_[boundary].is_cursor_position)
                return boundary;
        return std::nullopt;
    }
    std::optional<std::size_t> CursorStopAfter(std::size_t boundary) const
    {
        while (++boundary < Count())
            if (attributes_[boundary].is_cursor_position)
                return boundary;
        return std::nullopt;
    }
    bool Is(std::size_t boundary, TextBoundary kind) const
    {
        const PangoLogAttr& attribute = attributes_[boundary];
        switch (kind)
        {
        case TextBoundary::WordStart:
            return attribute.is_word_start;
        case TextBoundary::WordEnd:
            return attribute.is_word_end;
        case TextBoundary::SentenceStart:
            return attribute.is_sentence_start;
        case TextBoundary::SentenceEnd:
            return attribute.is_sentence_end;
        }
        return false;
    }
    // Of the boundaries before (after) boundary, the nearest that is a word start (end).
    std::optional<std::size_t> WordStartBefore(std::size_t boundary) const
    {
        while (boundary-- > 0)
            if (attributes_[boundary].is_word_start)
                return boundary;
        return std::nullopt;
    }
    std::optional<std::size_t> WordEndAfter(std::size_t boundary) const
    {
        while (++boundary < Count())
            if (attributes_[boundary].is_word_end)
                return boundary;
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
    std::vector<PangoLogAttr> attributes_;
};

class Pango final : public WordRule
{
public:
    // To the start of the word before, or of the line when there is none.
    std::size_t PreviousStop(std::u16string_view text, std::size_t index) const override
    {
        const Stretch stretch(text, index);
        const auto start = stretch.WordStartBefore(stretch.BoundaryOf(index));
        return start ? stretch.Unit(*start) : stretch.LineStart(index);
    }

    // To the end of the word after, or of the line when there is none.
    std::size_t NextStop(std::u16string_view text, std::size_t index) const override
    {
        const Stretch stretch(text, index);
        const auto end = stretch.WordEndAfter(stretch.BoundaryOf(index));
        return end ? stretch.Unit(*end) : stretch.LineEnd(index);
    }

    // Inside a word, that word; between words, the room between them on that line; at a line's
    // end, from there to the end of the next line: what a double click selects in GTK's view.
    TextSpan WordAt(std::u16string_view text, std::size_t index) const override
    {
        if (index >= text.size() || IsLineBreak(text[index]))
        {
            std::size_t next = std::min(index, text.size());
            if (next < text.size())
                next += text[next] == u'\r' && next + 1 < text.size() && text[next + 1] == u'\n'
                            ? 2
                            : 1;
            while (next < text.size() && !IsLineBreak(text[next]))
                ++next;
            return {std::min(index, text.size()), next};
        }
        const Stretch stretch(text, index);
        const std::size_t at = stretch.BoundaryOf(index);
        if (Inside(stretch, at))
        {
            const std::size_t start =
                stretch.At(at).is_word_start ? at : stretch.WordStartBefore(at).value_or(0);
            const std::size_t end = stretch.At(at).is_word_end
                                        ? at
                                        : stretch.WordEndAfter(at).value_or(stretch.Count() - 1);
            return {stretch.Unit(start), stretch.Unit(end)};
        }
        std::size_t start = stretch.LineStart(index);
        if (const auto previous = stretch.WordStartBefore(at))
            if (const auto end = stretch.WordEndAfter(*previous))
                if (stretch.SameLine(stretch.Unit(*end), index))
                    start = stretch.Unit(*end);
        std::size_t end = stretch.LineEnd(index);
        if (const auto next = stretch.WordEndAfter(at))
            if (const auto nextStart = stretch.WordStartBefore(*next))
                if (stretch.SameLine(index, stretch.Unit(*nextStart)))
                    end = stretch.Unit(*nextStart);
        return {start, end};
    }

    std::optional<std::size_t> DeleteStop(std::u16string_view text,
                                          std::size_t index) const override
    {
        return NextCursorStop(text, index);
    }
    std::optional<std::size_t> BackspaceStop(std::u16string_view text,
                                             std::size_t index) const override
    {
        return ::BackspaceStop(text, index);
    }

    std::optional<std::size_t> BoundaryBefore(std::u16string_view text, std::size_t index,
                                              TextBoundary boundary, bool strictly) const override;
    std::optional<std::size_t> BoundaryAfter(std::u16string_view text, std::size_t index,
                                             TextBoundary boundary, bool strictly) const override;

private:
    // Whether the nearest word boundary at or before the boundary starts a word.
    static bool Inside(const Stretch& stretch, std::size_t boundary)
    {
        for (std::size_t i = boundary + 1; i-- > 0;)
            if (stretch.At(i).is_word_start || stretch.At(i).is_word_end)
                return stretch.At(i).is_word_start;
        return false;
    }
};

} // namespace

const WordRule& PangoWords()
{
    static const Pango rule;
    return rule;
}

// A line break ends every stretch Pango is shown, so a CR LF, which Pango keeps together, is
// one stop.
std::size_t NextCursorStop(std::u16string_view text, std::size_t index)
{
    if (index >= text.size())
        return text.size();
    const Stretch stretch(text, index);
    const auto next = stretch.CursorStopAfter(stretch.BoundaryOf(index));
    return next ? stretch.Unit(*next) : text.size();
}

std::size_t BackspaceStop(std::u16string_view text, std::size_t index)
{
    if (index == 0)
        return 0;
    const Stretch stretch(text, index);
    const std::size_t at = stretch.BoundaryOf(index);
    if (at > 0 && stretch.At(at).backspace_deletes_character &&
        !IsLineBreak(text[stretch.Unit(at - 1)]))
        return stretch.Unit(at - 1);
    const auto previous = stretch.CursorStopBefore(at);
    return previous ? stretch.Unit(*previous) : 0;
}

std::optional<std::size_t> Pango::BoundaryBefore(std::u16string_view text, std::size_t index,
                                                 TextBoundary boundary, bool strictly) const
{
    index = std::min(index, text.size());
    const Stretch stretch(text, index);
    std::size_t at = stretch.BoundaryOf(index);
    if (strictly && stretch.Unit(at) == index)
    {
        if (at == 0)
            return std::nullopt;
        --at;
    }
    for (std::size_t i = at + 1; i-- > 0;)
        if (stretch.Is(i, boundary))
            return stretch.Unit(i);
    return std::nullopt;
}

std::optional<std::size_t> Pango::BoundaryAfter(std::u16string_view text, std::size_t index,
                                                TextBoundary boundary, bool strictly) const
{
    index = std::min(index, text.size());
    const Stretch stretch(text, index);
    std::size_t at = stretch.BoundaryOf(index);
    if (strictly || stretch.Unit(at) != index)
        ++at;
    for (std::size_t i = at; i < stretch.Count(); ++i)
        if (stretch.Is(i, boundary))
            return stretch.Unit(i);
    return std::nullopt;
}
