#pragma once

// Where a platform's own box ends its lines and rows and stops its tabs: data in its profile,
// which the layout, the caret's steps and the word rules follow alike.

#include "CharacterClasses.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// CR LF is one line break everywhere, and LF alone is one; the rest differ.
struct LineBreaks
{
    // A CR alone ends a line (Pango); the edit control shows it as a character of no width.
    bool bareCarriageReturn;
    // U+2028 and U+2029 end a line (Pango); the edit control shows them as characters.
    bool separators;
    // CR CR LF is one line break, the edit control's soft one.
    bool doubledCarriageReturn;

    // The length of the line break that starts at index, or 0 where none does. Wrapping asks
    // it of every character that is not printable ASCII: a few comparisons, no call.
    std::size_t LengthAt(std::u16string_view text, std::size_t index) const
    {
        const char16_t c = text[index];
        if (!IsLineBreak(c))
            return 0;
        if (c == u'\r')
        {
            const char16_t next = index + 1 < text.size() ? text[index + 1] : u'\0';
            if (next == u'\n')
                return 2;
            if (doubledCarriageReturn && next == u'\r' && index + 2 < text.size() &&
                text[index + 2] == u'\n')
                return 3;
            return bareCarriageReturn ? 1 : 0;
        }
        return c == u'\n' || separators ? 1 : 0;
    }

    // Where the line holding index starts: after the last line break that ends at or before
    // it.
    std::size_t LineStart(std::u16string_view text, std::size_t index) const
    {
        for (; index > 0; --index)
        {
            const char16_t c = text[index - 1];
            const bool separator = c == u'\u2028' || c == u'\u2029';
            const bool bare = c == u'\r' && (index == text.size() || text[index] != u'\n');
            if (c == u'\n' || (separator && separators) || (bare && bareCarriageReturn))
                return index;
        }
        return 0;
    }

    // Where the line holding index ends: at the start of its line break, or of the text.
    std::size_t LineEnd(std::u16string_view text, std::size_t index) const
    {
        while (index < text.size() && LengthAt(text, index) == 0)
            ++index;
        return index;
    }
};

// Tabs stop every count units of the box's font.
struct TabStops
{
    enum class Unit : std::uint8_t
    {
        // The advance of a space.
        Space,
        // A horizontal dialog unit: a quarter of the font's average character width, as
        // dialog templates measure (the average of the 52 Latin letters, rounded).
        DialogUnit,
    };
    Unit unit;
    int count;
};

struct LayoutRules
{
    LineBreaks lineBreaks;
    TabStops tabStops;
    // Spaces at a row's end may pass its width (Pango); otherwise a word whose space after it
    // does not fit goes to the next row, and the caret after the space stays in sight (the
    // edit control).
    bool spacesHangPastWidth;
    // A word too long for a row is broken before the last character that fits, leaving a
    // character's room, as the edit control breaks it; otherwise after it (Pango).
    bool longWordsLeaveTheLastCharacter;
};
