#include "text/ScriptWords.h"

#include <gtest/gtest.h>

namespace
{

// A script of Latin letters: a word is a run of letters, every character is a cursor stop
// except U+0301 (a combining accent), which Backspace takes off alone, and a sentence ends
// after '.'. A surrogate pair is one character.
class LatinLetters final : public ScriptAnalysis
{
public:
    std::vector<CharacterPlace> Places(std::u16string_view stretch) const override
    {
        std::u16string characters;
        for (std::size_t i = 0; i < stretch.size(); ++i)
            if (i == 0 || !(stretch[i] >= 0xDC00 && stretch[i] <= 0xDFFF))
                characters += stretch[i];
        std::vector<CharacterPlace> places(characters.size() + 1);
        for (std::size_t i = 0; i < places.size(); ++i)
        {
            const bool before = i > 0 && IsLetter(characters[i - 1]);
            const bool after = i < characters.size() && IsLetter(characters[i]);
            places[i].cursorStop = i == characters.size() || characters[i] != u'\u0301';
            places[i].wordStart = after && !before;
            places[i].wordEnd = before && !after;
            places[i].sentenceEnd = i > 0 && characters[i - 1] == u'.';
            places[i].backspaceDeletesCharacter = i > 0 && characters[i - 1] == u'\u0301';
        }
        return places;
    }

private:
    static bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || c == u'\u0301'; }
};

const LatinLetters letters;
const ScriptWords words(letters);

// What a double click selects: the word it is in, the room between two words on its line, from
// a line's end to the next line's end, or at the end of a text that ends with a word, that word.
TEST(ScriptWords, ADoubleClickSelectsAWordTheRoomBetweenOrTheNextLine)
{
    struct Case
    {
        std::u16string text;
        std::size_t index;
        TextSpan selected;
    };
    const Case cases[] = {
        {u"one two", 1, {0, 3}},  {u"one two", 4, {4, 7}},        {u"one   two", 4, {3, 6}},
        {u"  one", 0, {0, 2}},    {u"ab\r\ncd", 2, {2, 6}},       {u"ab\r\ncd\r\n", 6, {6, 8}},
        {u"one, two", 3, {3, 5}}, {u"e\u0301t\u00e9", 1, {0, 3}}, {u"one two", 7, {4, 7}},
        {u"one two ", 8, {8, 8}},
    };
    for (const Case& c : cases)
    {
        const TextSpan span = words.WordAt(c.text, c.index);
        EXPECT_EQ(span.start, c.selected.start) << c.index;
        EXPECT_EQ(span.end, c.selected.end) << c.index;
    }
}

// Ctrl+Left and Ctrl+Right go to a word's start and end, and to the line's ends where no word
// is left on it (on the first line Ctrl+Left then stays); Backspace takes a combining accent off
// alone; a surrogate pair is one stop.
TEST(ScriptWords, CaretStopsFollowTheScript)
{
    EXPECT_EQ(words.PreviousStop(u"one two", 6), 4u);
    EXPECT_EQ(words.NextStop(u"one two", 1), 3u);
    EXPECT_EQ(words.NextStop(u"ab  ", 2), 4u);
    EXPECT_EQ(words.PreviousStop(u"  ", 2), 2u);
    EXPECT_EQ(words.PreviousStop(u"\r\n  ", 4), 2u);
    EXPECT_EQ(words.BackspaceStop(u"e\u0301", 2), 1u);
    EXPECT_EQ(words.DeleteStop(u"e\u0301x", 0), 2u);
    EXPECT_EQ(words.NextCursorStop(u"\U0001F600x", 0), 2u);
    EXPECT_EQ(words.BoundaryAfter(u"Hi. So.", 0, TextBoundary::SentenceEnd, false), 3u);
    EXPECT_EQ(words.BoundaryBefore(u"Hi. So.", 3, TextBoundary::SentenceEnd, true), std::nullopt);
}

} // namespace
