#include "text/TextLayout.h"

#include "text/TextBoxProfile.h"
#include "text/TextSelection.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace
{

// Latin letters 10 wide, wide characters 20, a combining accent none.
int TestAdvance(char32_t c)
{
    if (c == U'\u0301')
        return 0;
    return c >= 0x1100 ? 20 : 10;
}

// GTK's line breaks, and tab stops every 40.
const LayoutRules TestRules{GtkTextViewProfile().layout.lineBreaks,
                            {.unit = TabStops::Unit::Space, .count = 4},
                            true,
                            false};

TextLayout LayoutOf(std::u16string text, int width, const LayoutRules& rules = TestRules)
{
    TextLayout layout(rules, TestAdvance);
    layout.SetWidth(width);
    layout.SetText(std::move(text));
    return layout;
}

// Characters in the first units code units, a surrogate pair counting once, and whether units
// falls between the halves of one.
bool IsSplitPair(std::u16string_view text, std::size_t units)
{
    return text[units - 1] >= 0xD800 && text[units - 1] <= 0xDBFF && text[units] >= 0xDC00 &&
           text[units] <= 0xDFFF;
}

std::size_t CharacterCount(std::u16string_view text, std::size_t units)
{
    std::size_t count = 0;
    for (std::size_t index = 0; index < units; ++index, ++count)
        if (index + 1 < units && IsSplitPair(text, index + 1))
            ++index;
    return count;
}

// The rows joined by '|'.
std::u16string Rows(const TextLayout& layout)
{
    std::u16string rows;
    for (std::size_t row = 0; row < layout.RowCount(); ++row)
    {
        if (row > 0)
            rows += u'|';
        const TextSpan& bounds = layout.Row(row);
        rows += layout.Text().substr(bounds.start, bounds.end - bounds.start);
    }
    return rows;
}

struct WrapCase
{
    std::u16string text;
    int width;
    std::u16string rows;
};

TEST(TextLayout, WrapsAtSpacesOrBetweenCharactersAndAtEveryLineBreak)
{
    const WrapCase cases[] = {
        {u"", 50, u""},
        {u"abcdefgh", 35, u"abc|def|gh"},
        {u"abcdef", 30, u"abc|def"},
        // A row ends after its last space; spaces hang past the width.
        {u"ab cd ef", 50, u"ab cd |ef"},
        {u"ab    cd", 30, u"ab    |cd"},
        {u"abcdefg hi", 50, u"abcde|fg hi"},
        {u"abc\r\ndef\n", 100, u"abc|def|"},
        // A surrogate pair and a base with its accent stay whole.
        {u"x\U0001F600\U0001F600", 30, u"x\U0001F600|\U0001F600"},
        {u"e\u0301e\u0301e\u0301", 15, u"e\u0301|e\u0301|e\u0301"},
        // Narrower than one character: one character a row, never none.
        {u"ab\u4F60", 5, u"a|b|\u4F60"},
        {u"a\tb", 45, u"a\t|b"},
        // The rest of a word carried to the next row is measured there again.
        {u" b\u4F60", 25, u" |b|\u4F60"},
        // A run without spaces ends before its last backslash: each escape whole on its row,
        // as in the edit control; the later of a space and a backslash.
        {u"\\x41\\x42\\x43", 100, u"\\x41\\x42|\\x43"},
        {u"\\x41\\x42\\x43", 80, u"\\x41\\x42|\\x43"},
        {u"\\x41\\x42\\x43", 40, u"\\x41|\\x42|\\x43"},
        {u"\\x41", 30, u"\\x4|1"},
        {u"a \\x41\\x42", 70, u"a \\x41|\\x42"},
        {u"\\x41 a\\x42", 60, u"\\x41 a|\\x42"},
    };
    for (const WrapCase& wrap : cases)
        EXPECT_EQ(Rows(LayoutOf(wrap.text, wrap.width)), wrap.rows)
            << "width " << wrap.width << ", " << wrap.text.size() << " code units";
}

// Characters of printable ASCII, each its own width: digits and letters differ, as in a
// proportional font, so that rows of escapes end at every count of them.
int EscapeFontAdvance(char32_t c)
{
    if (c == U'\\')
        return 5;
    if (c >= U'0' && c <= U'9')
        return 7 + static_cast<int>(c - U'0') % 3;
    return 6 + static_cast<int>(c % 7);
}

// The rule itself, one character at a time, for a text of printable ASCII: a row takes
// characters while they fit, then ends before its last backslash, or before the character that
// does not fit where it has none; every row holds at least one character.
std::u16string RowsOneByOne(std::u16string_view text, int width)
{
    std::u16string rows;
    std::size_t start = 0;
    while (start < text.size())
    {
        int x = 0;
        std::size_t index = start;
        std::size_t lastBackslash = 0;
        while (index < text.size() &&
               (index == start || x + EscapeFontAdvance(text[index]) <= width))
        {
            if (text[index] == u'\\' && index > start)
                lastBackslash = index;
            x += EscapeFontAdvance(text[index++]);
        }
        std::size_t end = index;
        if (index < text.size() && text[index] != u'\\' && lastBackslash > 0)
            end = lastBackslash;
        if (!rows.empty())
            rows += u'|';
        rows += text.substr(start, end - start);
        start = end;
    }
    return rows;
}

// Escapes are taken an escape at a time: the rows are those that reading them one character
// at a time gives, whatever the box's width, and where the text holds what only looks like
// escapes.
TEST(TextLayout, WrapsEscapesAsOneCharacterAtATime)
{
    const std::u16string texts[] = {
        u"\\x41\\xE4\\xBD\\xA0\\x0D\\x0A\\xFF\\x00\\x99\\xC3\\xA9\\x7F",
        u"\\x4\\x41\\\\x41\\xZZ\\x\\\\x9\\x~A\\x41x41\\x\\x",
        u"\\\\\\\\x\\x4\\x4\\x4F\\x4F",
    };
    for (const std::u16string& text : texts)
        for (int width = 1; width <= 200; ++width)
        {
            TextLayout layout(TestRules, EscapeFontAdvance);
            layout.SetWidth(width);
            layout.SetText(text);
            ASSERT_EQ(Rows(layout), RowsOneByOne(text, width)) << "width " << width;
        }
}

// Each platform's box ends its lines where its own ends them: GTK's view at CR, LF and the
// separators, CR LF as one; the edit control at LF and CR LF only, and CR CR LF as one. Neither
// at VT, FF or NEL.
TEST(TextLayout, EndsLinesWhereThePlatformsBoxEndsThem)
{
    struct Case
    {
        std::u16string text;
        std::u16string gtkRows;
        std::u16string editRows;
    };
    const Case cases[] = {
        {u"abc\r\ndef\n", u"abc|def|", u"abc|def|"},
        {u"a\rb\nc\r\n\r\nd", u"a|b|c||d", u"a\rb|c||d"},
        {u"a\r\r\nb\n\rc", u"a||b||c", u"a|b|\rc"},
        {u"a\r\r\r\nb", u"a|||b", u"a\r|b"},
        {u"a\u2028b\u2029c\r", u"a|b|c|", u"a\u2028b\u2029c\r"},
        {u"a\fb\vc\u0085d", u"a\fb\vc\u0085d", u"a\fb\vc\u0085d"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Rows(LayoutOf(c.text, 1000, GtkTextViewProfile().layout)), c.gtkRows)
            << c.gtkRows.size();
        const TextLayout edit = LayoutOf(c.text, 1000, EditControlProfile().layout);
        EXPECT_EQ(Rows(edit), c.editRows) << c.editRows.size();
        // Each line break is one step, there and back.
        for (std::size_t row = 0; row + 1 < edit.RowCount(); ++row)
        {
            EXPECT_EQ(edit.NextBoundary(edit.Row(row).end), edit.Row(row + 1).start);
            EXPECT_EQ(edit.PreviousBoundary(edit.Row(row + 1).start), edit.Row(row).end);
        }
    }
}

// GTK's view stops tabs every eight spaces; the edit control every 32 dialog units, eight
// times the rounded average width of the letters.
TEST(TextLayout, StopsTabsWhereThePlatformsBoxStopsThem)
{
    const auto narrowSpace = [](char32_t c) { return c == U' ' ? 4 : TestAdvance(c); };
    for (const auto& [rules, stop] :
         {std::pair{GtkTextViewProfile().layout, 32}, std::pair{EditControlProfile().layout, 80}})
    {
        TextLayout layout(rules, narrowSpace);
        layout.SetWidth(1000);
        layout.SetText(u"\tx\r\nab\tx\r\n\t\tx");
        EXPECT_EQ(layout.XOf({1, false}), stop);
        EXPECT_EQ(layout.XOf({7, false}), stop);
        EXPECT_EQ(layout.XOf({12, false}), 2 * stop);
        EXPECT_EQ(layout.AdvanceOf(U'\t'), stop);
    }
}

TEST(TextLayout, RewrapsOnlyForANewTextOrWidth)
{
    TextLayout layout = LayoutOf(u"abcdef", 30);
    EXPECT_FALSE(layout.SetText(u"abcdef"));
    layout.SetWidth(20);
    EXPECT_EQ(Rows(layout), u"ab|cd|ef");
    EXPECT_TRUE(layout.SetText(u"ab"));
    EXPECT_EQ(Rows(layout), u"ab");
}

// Edits of every kind at every kind of place, each laid out from the rows before it and
// compared with the same text laid out afresh.
TEST(TextLayout, RewrapsAfterAnEditAsIfLaidOutAfresh)
{
    const std::u16string pieces[] = {u"a",      u"b",      u" ",  u"\t", u"\u4F60",
                                     u"\u0301", u"\r\n",   u"\r", u"\n", u"\U0001F600",
                                     u"\xD83D", u"\xDE00", u"\\"};
    std::mt19937 random(7);
    auto draw = [&](std::size_t bound)
    { return std::uniform_int_distribution<std::size_t>(0, bound)(random); };
    for (int round = 0; round < 40; ++round)
    {
        const int width = static_cast<int>(15 + draw(90));
        TextLayout layout(TestRules, TestAdvance);
        layout.SetWidth(width);
        std::u16string text;
        for (int edit = 0; edit < 60; ++edit)
        {
            const std::u16string before = text;
            const std::size_t at = draw(text.size());
            const std::size_t removed = std::min(draw(edit % 5 == 0 ? 40 : 3), text.size() - at);
            std::u16string inserted;
            for (std::size_t piece = draw(edit % 7 == 0 ? 60 : 4); piece > 0; --piece)
                inserted += pieces[draw(std::size(pieces) - 1)];
            text.replace(at, removed, inserted);

            // Every other edit comes as the edit itself, as a box being typed in makes it.
            const bool asEdit = edit % 2 == 1;
            const std::optional<TextChange> change =
                asEdit ? std::optional(layout.Replace(at, removed, inserted))
                       : layout.SetText(text);
            ASSERT_EQ(layout.Text(), text);
            ASSERT_EQ(Rows(layout), Rows(LayoutOf(text, width)))
                << "round " << round << ", edit " << edit << ", width " << width;
            if (!asEdit)
            {
                ASSERT_EQ(change.has_value(), text != before);
            }
            if (!change)
                continue;
            // The change replaces exactly what differs, counted as a reader counts.
            std::u16string rebuilt = before;
            rebuilt.replace(change->start, change->removed,
                            text.substr(change->start, change->inserted));
            EXPECT_EQ(rebuilt, text);
            EXPECT_EQ(change->insertedCharacters,
                      CharacterCount(text, change->start + change->inserted) -
                          CharacterCount(text, change->start));
            EXPECT_EQ(change->removedCharacters,
                      CharacterCount(before, change->start + change->removed) -
                          CharacterCount(before, change->start));
            for (const std::size_t units : {std::size_t{0}, at, text.size()})
            {
                EXPECT_EQ(layout.CharactersBefore(units), CharacterCount(text, units));
                EXPECT_EQ(
                    layout.UnitsOfCharacters(layout.CharactersBefore(units)),
                    units + (units > 0 && units < text.size() && IsSplitPair(text, units) ? 1 : 0));
            }
        }
    }
}

// A text handed over as a source that writes it, as the escapes are.
class StringSource final : public TextSource
{
public:
    explicit StringSource(std::u16string_view text) : text_(text) {}
    std::size_t Size() const override { return text_.size(); }
    void Write(std::size_t first, std::size_t count, char16_t* out) const override
    {
        text_.copy(out, count, first);
    }
    bool PrintableAsciiOnly() const override
    {
        return std::all_of(text_.begin(), text_.end(),
                           [](char16_t c) { return c > u' ' && c < 127; });
    }

private:
    std::u16string_view text_;
};

// A text written block by block into the layout is compared with the one shown as it comes:
// the change, the text and the rows are those of the same text handed over whole, for edits
// about the edges of the blocks, in texts of escapes and of every kind of character.
TEST(TextLayout, TakesATextThatWritesItselfAsOneHandedOverWhole)
{
    constexpr std::size_t Block = TextSource::BlockUnits;
    std::u16string escapes;
    std::u16string mixed;
    for (std::size_t i = 0; escapes.size() < 3 * Block + 100; ++i)
    {
        escapes += u"\\xE4\\xBD\\xA0\\x0A"[i % 16];
        mixed += u"a \u4F60\r\n\U0001F600\t\\"[i % 10];
    }
    for (const std::u16string& base : {escapes, mixed})
        for (const std::size_t at : {std::size_t{0}, Block - 1, Block, Block + 1, 2 * Block - 4,
                                     base.size() - 1, base.size()})
            for (const std::u16string& inserted :
                 {std::u16string(), std::u16string(u"\\x41"), std::u16string(5000, u'b')})
                for (const std::size_t removed : {std::size_t{0}, std::size_t{1}, Block})
                {
                    std::u16string after = base;
                    after.replace(at, removed, inserted);
                    TextLayout whole(TestRules, TestAdvance);
                    TextLayout written(TestRules, TestAdvance);
                    for (TextLayout* layout : {&whole, &written})
                    {
                        layout->SetWidth(97);
                        layout->SetText(base);
                    }
                    const std::optional<TextChange> expected = whole.SetText(after);
                    const std::optional<TextChange> change = written.SetText(StringSource(after));
                    ASSERT_EQ(change.has_value(), expected.has_value()) << at << " " << removed;
                    ASSERT_EQ(written.Text(), after);
                    ASSERT_EQ(Rows(written), Rows(whole)) << at << " " << removed;
                    if (!change)
                        continue;
                    EXPECT_EQ(change->start, expected->start) << at << " " << removed;
                    EXPECT_EQ(change->removed, expected->removed) << at << " " << removed;
                    EXPECT_EQ(change->inserted, expected->inserted) << at << " " << removed;
                    EXPECT_EQ(change->removedCharacters, expected->removedCharacters);
                    EXPECT_EQ(change->insertedCharacters, expected->insertedCharacters);
                    EXPECT_EQ(written.CharactersBefore(after.size()),
                              whole.CharactersBefore(after.size()));
                }
}

// Measuring can cost a backend a shaping each time: every code point is measured once, the new
// ones of an edit together where the backend can, and the rest one by one.
TEST(TextLayout, MeasuresEachCodePointOnce)
{
    std::map<char32_t, int> measured;
    std::vector<std::u32string> together;
    const auto one = [&](char32_t c)
    {
        ++measured[c];
        return TestAdvance(c);
    };
    const auto many = [&](std::u32string_view codePoints)
    {
        together.emplace_back(codePoints);
        std::vector<int> advances;
        for (const char32_t c : codePoints)
            advances.push_back(one(c));
        return advances;
    };
    for (const bool inOneCall : {false, true})
    {
        measured.clear();
        together.clear();
        TextLayout layout(TestRules, one, inOneCall ? GlyphAdvances::MeasureMany(many) : nullptr);
        layout.SetWidth(40);
        layout.SetText(u"\u4F60\u597D\u4F60 \U0001F600\u4F60\U0001F600");
        layout.Replace(2, 0, u"\u597D\u4E16\u4E16");
        layout.SetWidth(70);
        const std::size_t caret = layout.Text().size();
        layout.XOf({caret, false});
        for (const auto& [codePoint, times] : measured)
            EXPECT_EQ(times, 1) << static_cast<std::uint32_t>(codePoint);
        EXPECT_EQ(std::count_if(measured.begin(), measured.end(),
                                [](const auto& entry) { return entry.first >= 128; }),
                  4);
        if (inOneCall)
        {
            // The first text's characters, then the printable ASCII characters, which the
            // wrapping of any text needs, once there is a text to wrap.
            EXPECT_EQ(together,
                      (std::vector<std::u32string>{
                          U"\u4F60\u597D \U0001F600",
                          U"!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                          U"abcdefghijklmnopqrstuvwxyz{|}~",
                          U"\u4E16"}));
        }
    }
}

// Its text and font may still change before a box is first shown: until it has a width nothing
// is measured, and its rows end at its line breaks alone.
TEST(TextLayout, MeasuresNothingBeforeItHasAWidth)
{
    int measured = 0;
    TextLayout layout(TestRules,
                      [&](char32_t c)
                      {
                          ++measured;
                          return TestAdvance(c);
                      });
    layout.SetText(u"first line\r\nsecond");
    layout.Replace(0, 0, u"\u4F60");
    EXPECT_EQ(measured, 0);
    EXPECT_EQ(layout.RowCount(), 2u);
    EXPECT_EQ(layout.Row(1).start, 13u);
    layout.SetWidth(40);
    EXPECT_GT(measured, 0);
    EXPECT_GT(layout.RowCount(), 2u);
}

TEST(TextLayout, MapsPositionsToPointsAndBack)
{
    TextLayout layout = LayoutOf(u"abc\u4F60def\r\ng", 50);
    ASSERT_EQ(Rows(layout), u"abc\u4F60|def|g");
    // The wrap point is the end of row 0 or the start of row 1.
    EXPECT_EQ(layout.RowOf({4, true}), 0u);
    EXPECT_EQ(layout.RowOf({4, false}), 1u);
    EXPECT_EQ(layout.XOf({4, true}), 50);
    EXPECT_EQ(layout.XOf({4, false}), 0);
    // Inside CR LF belongs to the row the break ends.
    EXPECT_EQ(layout.RowOf({8, false}), 1u);
    EXPECT_EQ(layout.RowOf({9, false}), 2u);

    const struct
    {
        std::size_t row;
        int x;
        TextPosition position;
    } hits[] = {
        {0, -5, {0, false}},  {0, 4, {0, false}},    {0, 5, {1, false}},
        {0, 39, {3, false}},  {0, 40, {4, true}},    {0, 500, {4, true}},
        {1, 500, {7, false}}, {2, 500, {10, false}}, {9, 0, {9, false}},
    };
    for (const auto& hit : hits)
        EXPECT_EQ(layout.PositionAt(hit.row, hit.x), hit.position)
            << "row " << hit.row << " x " << hit.x;
}

TEST(TextLayout, GivesEachCodeUnitOfARowItsAdvance)
{
    TextLayout layout = LayoutOf(u"a\t\U0001F600\u0301b\r\nc", 1000);
    EXPECT_EQ(layout.RowAdvances(0), (std::vector<int>{10, 30, 20, 0, 0, 10}));
    EXPECT_EQ(layout.RowAdvances(1), (std::vector<int>{10}));
}

TEST(TextLayout, StepsOverWholeCharactersAndLineBreaks)
{
    TextLayout layout = LayoutOf(u"a\r\n\U0001F600e\u0301\u0301z", 1000);
    const std::size_t forward[] = {1, 3, 5, 8, 9, 9};
    std::size_t index = 0;
    for (const std::size_t expected : forward)
        EXPECT_EQ(index = layout.NextBoundary(index), expected);
    const std::size_t backward[] = {8, 5, 3, 1, 0, 0};
    for (const std::size_t expected : backward)
        EXPECT_EQ(index = layout.PreviousBoundary(index), expected);
}

// The edit control's steps: each code point, a surrogate pair and a line break whole.
TEST(TextSelection, StepsByCodePointsAsTheEditControlDoes)
{
    const TextLayout layout = LayoutOf(u"a\r\n\U0001F600e\u0301\u0301z", 1000);
    const TextSelection selection(BlankSeparatedWords(), CaretSteps::CodePoints);
    const std::size_t forward[] = {1, 3, 5, 6, 7, 8, 9, 9};
    std::size_t index = 0;
    for (const std::size_t expected : forward)
        EXPECT_EQ(index = selection.NextStep(layout, index), expected);
    const std::size_t backward[] = {8, 7, 6, 5, 3, 1, 0, 0};
    for (const std::size_t expected : backward)
        EXPECT_EQ(index = selection.PreviousStep(layout, index), expected);
}

TEST(TextSelection, MovesOverRowsKeepingItsColumn)
{
    TextLayout layout = LayoutOf(u"abcde\r\nab\r\nabcdefgh", 50);
    ASSERT_EQ(Rows(layout), u"abcde|ab|abcde|fgh");
    TextSelection selection;
    selection.MoveTo({4, false}, false);
    selection.Down(layout, 1, false);
    EXPECT_EQ(selection.Caret(), (TextPosition{9, false}));
    selection.Down(layout, 1, true);
    EXPECT_EQ(selection.Caret(), (TextPosition{15, false}));
    EXPECT_EQ(selection.Start(), 9u);
    selection.Down(layout, 100, false);
    EXPECT_EQ(selection.Caret(), (TextPosition{19, false}));
    EXPECT_TRUE(selection.Empty());
    selection.Down(layout, -1, false);
    selection.RowEnd(layout, false);
    EXPECT_EQ(selection.Caret(), (TextPosition{16, true}));
    EXPECT_EQ(layout.RowOf(selection.Caret()), 2u);
    selection.RowStart(layout, true);
    EXPECT_EQ(selection.Start(), 11u);
    EXPECT_EQ(selection.End(), 16u);
}

TEST(TextSelection, SelectsWordsAndMovesByThem)
{
    TextLayout layout = LayoutOf(u"\\x41\\x42  next\r\nline", 1000);
    TextSelection selection;
    // A word with the spaces after it, as the edit control selects it.
    selection.SelectWord(layout, 3);
    EXPECT_EQ(selection.Start(), 0u);
    EXPECT_EQ(selection.End(), 10u);
    // From a place among the spaces after it, the same.
    selection.SelectWord(layout, 9);
    EXPECT_EQ(selection.Start(), 0u);
    EXPECT_EQ(selection.End(), 10u);
    selection.MoveTo({0, false}, false);
    selection.Right(layout, false, true);
    EXPECT_EQ(selection.Caret().index, 10u);
    selection.Right(layout, true, true);
    EXPECT_EQ(selection.Caret().index, 16u);
    selection.Left(layout, false, true);
    EXPECT_EQ(selection.Caret().index, 10u);
    selection.SelectAll(layout);
    selection.Left(layout, false, false);
    EXPECT_EQ(selection.Caret().index, 0u);
    EXPECT_TRUE(selection.Empty());
}

} // namespace
