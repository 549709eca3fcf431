#include "text/TextUnits.h"

#include "text/TextBoxProfile.h"

#include <gtest/gtest.h>

namespace
{

// Every character 10 wide: a box 60 wide holds six.
TextLayout LayoutOf(std::u16string text)
{
    TextLayout layout(EditControlProfile().layout, [](char32_t) { return 10; });
    layout.SetWidth(60);
    layout.SetText(std::move(text));
    return layout;
}

// The unit a place or a span lies in: a place at the end of the text lies in the last unit,
// unless the text ends in a line break and the unit is a row or a paragraph, which is empty
// there. Pages are counted both ways from the first row in sight.
TEST(TextUnits, EncloseTheUnitASpanStartsIn)
{
    struct Case
    {
        std::u16string text;
        TextUnit unit;
        TextSpan span;
        TextSpan enclosing;
    };
    const Case cases[] = {
        {u"ab\r\ncd", TextUnit::Character, {2, 2}, {2, 4}},
        {u"ab\r\ncd", TextUnit::Character, {3, 3}, {2, 4}},
        {u"ab\r\ncd", TextUnit::Character, {6, 6}, {5, 6}},
        {u"one two", TextUnit::Word, {5, 7}, {4, 7}},
        {u"one two", TextUnit::Word, {7, 7}, {4, 7}},
        {u"aaaa bbbb cc", TextUnit::Row, {7, 7}, {5, 10}},
        {u"aaaa bbbb cc", TextUnit::Row, {12, 12}, {10, 12}},
        {u"aaaa bbbb cc", TextUnit::Paragraph, {7, 8}, {0, 12}},
        {u"ab\r\n", TextUnit::Row, {4, 4}, {4, 4}},
        {u"ab\r\n", TextUnit::Paragraph, {4, 4}, {4, 4}},
        {u"ab\r\n", TextUnit::Word, {4, 4}, {0, 4}},
        {u"a\nb\nc\nd\ne\nf\ng", TextUnit::Page, {0, 0}, {0, 2}},
        {u"a\nb\nc\nd\ne\nf\ng", TextUnit::Page, {6, 6}, {2, 8}},
        {u"a\nb\nc\nd\ne\nf\ng", TextUnit::Page, {13, 13}, {8, 13}},
        {u"", TextUnit::Text, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        const TextLayout layout = LayoutOf(c.text);
        // Rows 1 to 3 in sight.
        const TextUnits units(layout, BlankSeparatedWords(), 1, 3);
        const TextSpan found = units.Enclosing(c.unit, c.span);
        EXPECT_EQ(found.start, c.enclosing.start)
            << "unit " << static_cast<int>(c.unit) << " at " << c.span.start;
        EXPECT_EQ(found.end, c.enclosing.end)
            << "unit " << static_cast<int>(c.unit) << " at " << c.span.start;
    }
}

// What a screen reader reads around an offset through ATK: characters are code points, words
// and lines by their starts or their ends, the unit before, at and after. Rows wrap at 60, and
// words here are the edit control's.
TEST(TextUnits, ReadAroundAnOffsetAsGtksViewAnswers)
{
    struct Case
    {
        std::u16string text;
        std::size_t at;
        ReadingBoundary boundary;
        ReadingSide side;
        TextSpan unit;
    };
    const Case cases[] = {
        {u"a\U0001F600b", 1, ReadingBoundary::Character, ReadingSide::At, {1, 3}},
        {u"a\U0001F600b", 3, ReadingBoundary::Character, ReadingSide::Before, {1, 3}},
        {u"ab\r\ncd", 2, ReadingBoundary::Character, ReadingSide::After, {3, 4}},
        {u"one two three", 5, ReadingBoundary::WordStart, ReadingSide::At, {4, 8}},
        {u"one two three", 5, ReadingBoundary::WordStart, ReadingSide::Before, {0, 4}},
        {u"one two three", 5, ReadingBoundary::WordEnd, ReadingSide::At, {3, 7}},
        {u"one two three", 5, ReadingBoundary::WordEnd, ReadingSide::After, {7, 13}},
        {u"aaaa bbbb cc", 7, ReadingBoundary::LineStart, ReadingSide::At, {5, 10}},
        {u"aaaa bbbb cc", 7, ReadingBoundary::LineStart, ReadingSide::After, {10, 12}},
        {u"ab\r\ncd", 3, ReadingBoundary::LineEnd, ReadingSide::At, {0, 2}},
        {u"ab\r\ncd", 5, ReadingBoundary::LineEnd, ReadingSide::At, {2, 6}},
        // Sentences, which the edit control's words do not know: from the offset to the end, as
        // GTK's view answers where it finds no boundary.
        {u"One. Two.", 6, ReadingBoundary::SentenceStart, ReadingSide::At, {6, 9}},
    };
    for (const Case& c : cases)
    {
        const TextLayout layout = LayoutOf(c.text);
        const TextUnits units(layout, BlankSeparatedWords(), 0, 3);
        EXPECT_EQ(units.Around(c.at, c.boundary, c.side), c.unit)
            << "boundary " << static_cast<int>(c.boundary) << " at " << c.at;
    }
}

} // namespace
