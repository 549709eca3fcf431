// What a screen reader meets in a box without a window: the news of each edit and move, in the
// order GTK's view tells it; where a character stands and which one is under a point; and a
// part of the text scrolled into sight. The figures of GTK's view come from the window suite's
// comparison with it (atk_parity): its rows 14 pixels high in a view of 158.

#include "SideBySidePlatform.h"
#include "text/TextBox.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using enum AccessibleNews::Kind;

// Characters 10 wide side by side, rows 10 high, the box 80 wide and 55 high.
class ReadingPlatform final : public SideBySidePlatform
{
public:
    using SideBySidePlatform::SideBySidePlatform;

    int ComposedCursorX(TextPosition caret, const Composition&) const override
    {
        return XOf(0, caret);
    }
    void Tell(const AccessibleNews& told) override
    {
        if (told.kind != AccessibleNews::Kind::TextChanged)
            news.push_back(told);
    }

    std::vector<AccessibleNews> news;
};

class ReadBox
{
public:
    explicit ReadBox(const TextBoxProfile& profile, std::u16string text)
        : platform_(layout_),
          box_(profile, BlankSeparatedWords(), platform_, [](char32_t) { return 10; })
    {
        layout_ = &box_.Layout();
        box_.SetEditable(true);
        box_.SetFont(10);
        box_.SetSize(80, 55);
        box_.SetText(std::move(text));
    }

    TextBox& operator*() { return box_; }
    TextBox* operator->() { return &box_; }
    std::vector<AccessibleNews>& News() { return platform_.news; }

private:
    const TextLayout* layout_ = nullptr;
    ReadingPlatform platform_;
    TextBox box_;
};

// Each news as it reads: its kind and where.
std::string Told(const std::vector<AccessibleNews>& news)
{
    std::string said;
    for (const AccessibleNews& n : news)
    {
        const char* kind = n.kind == Removing     ? "removing "
                           : n.kind == Inserted   ? "inserted "
                           : n.kind == CaretMoved ? "caret "
                                                  : "selection";
        said += kind;
        if (n.kind == Removing || n.kind == Inserted)
            said += std::to_string(n.span.start) + "+" + std::to_string(n.span.Length());
        else if (n.kind == CaretMoved)
            said += std::to_string(n.span.start);
        said += "; ";
    }
    return said;
}

// "one two\r\nthree four\r\none two", as the window suite presses its chords on it.
TEST(TextBoxReading, TellsOfEachPartOfAnEditAndOfMovesAsGtksView)
{
    struct NewsCase
    {
        const char* name;
        std::size_t anchor;
        std::size_t caret;
        void (*act)(TextBox&);
        std::string told;
    };
    const NewsCase cases[] = {
        {"typing over a selection", 9, 14, [](TextBox& b) { b.Type(u"x"); },
         "removing 9+5; caret 9; selection; inserted 9+1; caret 10; "},
        {"typing over a backward selection", 14, 9, [](TextBox& b) { b.Type(u"x"); },
         "removing 9+5; selection; inserted 9+1; caret 10; "},
        {"a cut", 9, 14, [](TextBox& b) { b.Run(BoxCommand::Cut); },
         "removing 9+5; caret 9; selection; "},
        {"Delete: the caret stays", 11, 11, [](TextBox& b) { b.Run(BoxCommand::DeleteForward); },
         "removing 11+1; "},
        {"Shift+Home at a row's start", 9, 9,
         [](TextBox& b) { b.KeyPressed(BoxKey::Home, ShiftHeld); }, ""},
        {"Right at a selection's end", 9, 14,
         [](TextBox& b) { b.KeyPressed(BoxKey::Right, NoModifiers); }, "selection; "},
        {"a tool's new text: the caret pushed on by what comes at it", 11, 11,
         [](TextBox& b) { b.EditAsTool(0, b.Text().size(), u"new\r\ntext"); },
         "removing 0+28; caret 0; inserted 0+9; caret 9; "},
        {"a tool's insertion after the caret", 2, 2, [](TextBox& b) { b.EditAsTool(9, 0, u"abc"); },
         "inserted 9+3; "},
    };
    for (const NewsCase& c : cases)
    {
        ReadBox box(GtkTextViewProfile(), u"one two\r\nthree four\r\none two");
        box->Select(c.anchor, c.caret);
        box.News().clear();
        c.act(*box);
        EXPECT_EQ(Told(box.News()), c.told) << c.name;
    }
    // The edit control's box tells of an edit once, with the caret and the selection after it.
    ReadBox box(EditControlProfile(), u"one two\r\nthree four\r\none two");
    box->Select(9, 14);
    box.News().clear();
    box->Type(u"x");
    EXPECT_EQ(Told(box.News()), "removing 9+5; inserted 9+1; caret 10; selection; ");
}

// The program's new text puts the caret at the start: a box that tells of every move of its
// caret tells of that one.
TEST(TextBoxReading, TellsWhereTheProgramsTextPutTheCaret)
{
    ReadBox box(GtkTextViewProfile(), u"abc");
    box->Select(3, 3);
    box.News().clear();
    box->SetText(u"abd");
    EXPECT_EQ(Told(box.News()), "removing 2+1; inserted 2+1; caret 0; ");
}

TEST(TextBoxReading, FindsTheCharacterAtAPointAsGtksView)
{
    // Rows "ab", "", "cd", "ef": 10 pixels each, the text 40 high.
    ReadBox box(GtkTextViewProfile(), u"ab\r\n\r\ncd\r\nef");
    struct Point
    {
        const char* name;
        ViewPoint point;
        std::size_t found;
    };
    const Point points[] = {
        {"on a character", {15, 3}, 1},
        {"above the rows", {15, -20}, 1},
        {"right of a row's text: its end", {60, 3}, 2},
        {"left of the text: the character before the row", {-2, 25}, 5},
        {"left of the first row", {-2, 3}, 0},
        {"on an empty row", {30, 15}, 4},
        {"the last row's bottom edge", {5, 40}, 10},
        {"below the rows: the last character", {15, 41}, 11},
        {"below the rows, right of the last row's text: the end", {20, 90}, 12},
    };
    for (const Point& p : points)
        EXPECT_EQ(box->ReadingCharacterAt(p.point), p.found) << p.name;
    // A point above or below the view is held within it: on the rows in sight.
    std::u16string lines;
    for (int line = 0; line < 20; ++line)
        lines += u"ab\r\n";
    ReadBox scrolled(GtkTextViewProfile(), lines);
    scrolled->ScrollToBarPosition(100);
    EXPECT_EQ(scrolled->ReadingCharacterAt({5, -30}), 10u * 4) << "above: the first row in sight";
    EXPECT_EQ(scrolled->ReadingCharacterAt({5, 300}), 15u * 4) << "below: the last row in sight";
}

TEST(TextBoxReading, StandsTheLfOfACrLfWithoutHeightAsGtksView)
{
    ReadBox gtk(GtkTextViewProfile(), u"a\r\nb\nc\r");
    ReadBox edit(EditControlProfile(), u"a\r\nb\nc\r");
    for (const std::size_t index : {0u, 1u, 4u, 6u})
        EXPECT_EQ(gtk->CharacterBox(index).height, 10) << index;
    EXPECT_EQ(gtk->CharacterBox(2).height, 0);
    EXPECT_EQ(edit->CharacterBox(2).height, 10);
}

// Forty-one rows of 14 pixels in a view of 158, as GTK's view was measured: scrolled so that
// row 15's top stands `from` pixels down the view, keeping it in place moves the view on by
// `moved`.
TEST(TextBoxReading, KeepsARowInPlaceAsGtksView)
{
    const std::pair<int, int> measured[] = {{-5, 0}, {0, 0},    {1, 1},    {12, 1}, {13, 2},
                                            {24, 2}, {145, 13}, {157, 13}, {158, 0}};
    for (const auto& [from, moved] : measured)
    {
        Viewport view(GtkTextViewProfile().scroll);
        view.SetRowHeight(14);
        view.SetHeight(158);
        view.SetRowCount(41);
        view.ScrollTo(210 - from);
        view.KeepRowInPlace(15);
        EXPECT_DOUBLE_EQ(view.Position(), 210 - from + moved) << from;
    }
}

// Rows of "line N\r\n" one a row, five in sight: a part of rows 20 to 22 put where each place
// says, from a view at the top and at row 25.
TEST(TextBoxReading, ScrollsAPartOfTheTextIntoSight)
{
    std::u16string text;
    for (int line = 0; line < 40; ++line)
        text += u"line\r\n";
    const TextSpan rows20to22{20 * 6 + 1, 22 * 6 + 2};
    struct Case
    {
        SightPlace place;
        double fromTop;
        double fromRow25;
    };
    const Case cases[] = {
        {SightPlace::StartAtTop, 200, 200},
        {SightPlace::EndAtBottom, 175, 175},
        {SightPlace::StartAnywhere, 155, 200},
        // Out of sight, a kept row stays out of it.
        {SightPlace::StartKept, 0, 250},
        {SightPlace::EndKept, 0, 250},
    };
    for (const Case& c : cases)
        for (const double from : {0.0, 250.0})
        {
            ReadBox box(GtkTextViewProfile(), text);
            box->ScrollToBarPosition(from);
            box->ScrollIntoSight(rows20to22, c.place);
            EXPECT_DOUBLE_EQ(box->View().Position(), from == 0 ? c.fromTop : c.fromRow25)
                << static_cast<int>(c.place) << " from " << from;
        }
}

} // namespace
