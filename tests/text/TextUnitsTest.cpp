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

} // namespace
