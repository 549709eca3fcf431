// Where our box parted from the platform's own when both were given the same random steps, each
// case as the platform's box answers it, under the profile of that platform: the text, the
// anchor and the caret after keys and clicks, and the menu.

#include "SideBySidePlatform.h"
#include "text/TextBox.h"

#include <gtest/gtest.h>
#include <string>
#include <variant>
#include <vector>

namespace
{

// Every character 10 wide, rows 80 wide, five rows in sight.
constexpr int Advance = 10;
constexpr int Width = 80;
constexpr int RowHeight = 10;
constexpr int Height = 5 * RowHeight;

// Characters set side by side; the clipboard kept to itself.
class SideBySide final : public SideBySidePlatform
{
public:
    using SideBySidePlatform::SideBySidePlatform;

    void Tell(const AccessibleNews& told) override
    {
        if ((told.kind == AccessibleNews::Kind::Inserted ||
             told.kind == AccessibleNews::Kind::Removing) &&
            !told.span.Empty())
            edits.push_back(told);
    }
    void PutOnClipboard(Clipboard, std::u16string_view text) override { clipboard = text; }

    std::u16string clipboard;
    // What screen readers were told of the text's edits, in turn, each of some text.
    std::vector<AccessibleNews> edits;
};

struct Press
{
    BoxKey key;
    unsigned modifiers = NoModifiers;
};
// The n-th click in a row on a caret place, or below the last row on its column, let go at
// once.
struct Click
{
    std::size_t index;
    int clicks = 1;
    bool belowText = false;
    unsigned modifiers = NoModifiers;
};
using Step = std::variant<Press, Click>;

class Box
{
public:
    Box(const TextBoxProfile& profile, bool editable)
        : platform_(layout_),
          box_(profile, BlankSeparatedWords(), platform_, [](char32_t) { return Advance; })
    {
        layout_ = &box_.Layout();
        box_.SetEditable(editable);
        box_.SetFont(RowHeight);
        box_.SetSize(Width, Height);
    }

    void Take(const Press& press) { box_.KeyPressed(press.key, press.modifiers); }
    void Take(const Click& click)
    {
        ViewPoint point = PointOf(click.index);
        if (click.belowText)
            point.y = box_.View().RowTop(box_.Layout().RowCount()) + 1;
        box_.PointerPressed(point, click.clicks, click.modifiers);
        box_.PointerReleased();
    }
    TextBox& Controller() { return box_; }
    SideBySide& Platform() { return platform_; }
    ViewPoint PointOf(std::size_t index) const
    {
        const TextPosition place{index, false};
        return {box_.Layout().XOf(place), box_.View().RowTop(box_.Layout().RowOf(place)) + 1};
    }

private:
    const TextLayout* layout_ = nullptr;
    SideBySide platform_;
    TextBox box_;
};

struct Case
{
    const char* name;
    const TextBoxProfile& profile;
    std::u16string text;
    std::size_t anchor;
    std::size_t caret;
    std::vector<Step> steps;
    std::size_t anchorAfter;
    std::size_t caretAfter;
};

constexpr unsigned Shift = ShiftHeld;
constexpr unsigned Control = ControlHeld;

TEST(DifferentialFindings, SelectionsAsThePlatformsBoxLeavesThem)
{
    const TextBoxProfile& gtk = GtkTextViewProfile();
    const TextBoxProfile& windows = EditControlProfile();
    const Case cases[] = {
        {"GTK: Ctrl+\\ selects nothing, the caret where it stands",
         gtk,
         u"one two",
         1,
         5,
         {Press{BoxKey::Backslash, Control}},
         5,
         5},
        {"GTK: Ctrl+Shift+A selects nothing",
         gtk,
         u"one two",
         6,
         2,
         {Press{BoxKey::A, Control | Shift}},
         2,
         2},
        {"GTK: Ctrl+/ selects all, as Ctrl+A does",
         gtk,
         u"one two",
         2,
         2,
         {Press{BoxKey::Slash, Control}},
         7,
         0},
        {"GTK: a double click leaves the caret at the word's start",
         gtk,
         u"one two",
         0,
         0,
         {Click{5, 1}, Click{5, 2}},
         7,
         4},
        {"GTK: a double click past the text's last word leaves the caret at the end",
         gtk,
         u"one two",
         0,
         0,
         {Click{7, 1}, Click{7, 2}},
         4,
         7},
        {"GTK: a double click below the text takes its last word, the caret at the end",
         gtk,
         u"one two",
         0,
         0,
         {Click{1, 1, true}, Click{1, 2, true}},
         4,
         7},
        {"GTK: a triple click below the text leaves the caret at the row's start",
         gtk,
         u"one two",
         0,
         0,
         {Click{1, 1, true}, Click{1, 2, true}, Click{1, 3, true}},
         7,
         0},
        {"GTK: a triple click leaves the caret at the row's start",
         gtk,
         u"ab cd\r\nef",
         0,
         0,
         {Click{1, 1}, Click{1, 2}, Click{1, 3}},
         5,
         0},
        {"the edit control: a double click leaves the caret at the word's end",
         windows,
         u"one two",
         0,
         0,
         {Click{5, 1}, Click{5, 2}},
         4,
         7},
    };
    for (const Case& c : cases)
    {
        Box box(c.profile, true);
        box.Controller().SetText(c.text);
        box.Controller().Select(c.anchor, c.caret);
        for (const Step& step : c.steps)
            std::visit([&](const auto& s) { box.Take(s); }, step);
        const TextSelection& selection = box.Controller().Selection();
        EXPECT_EQ(selection.Anchor().index, c.anchorAfter) << c.name;
        EXPECT_EQ(selection.Caret().index, c.caretAfter) << c.name;
    }
}

// GTK's view takes a drag of the selection within the box in where it is dropped first, and
// from where it was after, and tells screen readers so, in that order.
TEST(DifferentialFindings, ADraggedSelectionGoesInBeforeItGoes)
{
    Box box(GtkTextViewProfile(), true);
    box.Controller().SetText(u"one two three");
    box.Controller().Select(4, 7);
    box.Controller().SelectionDragStarted();
    box.Platform().edits.clear();
    ASSERT_TRUE(box.Controller().Drop(u"two", box.PointOf(0), true, true));
    EXPECT_EQ(box.Controller().Text(), u"twoone  three");
    EXPECT_EQ(box.Controller().Selection().Caret().index, 3u);
    const std::vector<AccessibleNews>& edits = box.Platform().edits;
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0].kind, AccessibleNews::Kind::Inserted);
    EXPECT_EQ(edits[0].span.start, 0u);
    EXPECT_EQ(edits[1].kind, AccessibleNews::Kind::Removing);
    EXPECT_EQ(edits[1].span.start, 7u);
}

// GTK's view shows every item in a box that cannot be edited, and greys what cannot be done
// there; the edit control shows every item in every box.
TEST(DifferentialFindings, TheReadOnlyBoxsMenuHasEveryItem)
{
    for (const TextBoxProfile* profile : {&GtkTextViewProfile(), &EditControlProfile()})
    {
        Box box(*profile, false);
        box.Controller().SetText(u"abc");
        box.Controller().Select(0, 2);
        std::vector<BoxCommand> enabled;
        std::vector<BoxCommand> shown;
        for (const MenuItem& item : box.Controller().Menu(true))
            if (item.command != BoxCommand::Separator && item.command != BoxCommand::Undo)
            {
                shown.push_back(item.command);
                if (item.enabled)
                    enabled.push_back(item.command);
            }
        std::vector expected{BoxCommand::Cut, BoxCommand::Copy, BoxCommand::Paste,
                             BoxCommand::DeleteSelection, BoxCommand::SelectAll};
        // GTK's view ends its menu with Insert Emoji, greyed where nothing can be typed.
        if (profile == &GtkTextViewProfile())
            expected.push_back(BoxCommand::InsertEmoji);
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(enabled, (std::vector{BoxCommand::Copy, BoxCommand::SelectAll}));
    }
}

// A tool's copy or cut of no characters, or of a range past the text, empties the clipboard,
// as GTK's view answers it; of some, it takes them.
TEST(DifferentialFindings, AToolsCopyOfNothingEmptiesTheClipboard)
{
    struct ToolCopy
    {
        const char* name;
        TextSpan span;
        bool cut;
        std::u16string clipboard;
        std::u16string text;
    };
    const ToolCopy cases[] = {
        {"a copy of no characters", {2, 2}, false, u"", u"abc"},
        {"a copy past the text", {22, 28}, false, u"", u"abc"},
        {"a cut of no characters", {1, 1}, true, u"", u"abc"},
        {"a copy of two", {1, 3}, false, u"bc", u"abc"},
        {"a cut of one", {0, 1}, true, u"a", u"bc"},
    };
    for (const ToolCopy& each : cases)
    {
        Box box(GtkTextViewProfile(), true);
        box.Controller().SetText(u"abc");
        box.Platform().clipboard = u"left by another program";
        if (each.cut)
            box.Controller().CutAsTool(each.span);
        else
            box.Controller().CopyAsTool(each.span);
        EXPECT_EQ(box.Platform().clipboard, each.clipboard) << each.name;
        EXPECT_EQ(box.Controller().Text(), each.text) << each.name;
    }
}

// Shift+click on an end of the selection in GTK's view keeps what is selected, the caret at
// the end clicked: an end is the selection's as much as what lies beyond it.
TEST(DifferentialFindings, AShiftClickOnAnEndOfTheSelectionKeepsIt)
{
    struct ShiftClick
    {
        const char* name;
        std::size_t anchor;
        std::size_t caret;
        std::size_t clicked;
        std::size_t anchorAfter;
        std::size_t caretAfter;
    };
    const ShiftClick cases[] = {
        {"on the end of a selection made backwards", 4, 0, 4, 0, 4},
        {"on the start of a selection made forwards", 1, 3, 1, 3, 1},
        {"past the end", 1, 3, 4, 1, 4},
        {"inside, from the anchor", 0, 4, 2, 0, 2},
    };
    for (const ShiftClick& each : cases)
    {
        Box box(GtkTextViewProfile(), true);
        box.Controller().SetText(u"abcd");
        box.Controller().Select(each.anchor, each.caret);
        box.Take(Click{.index = each.clicked, .modifiers = ShiftHeld});
        EXPECT_EQ(box.Controller().Selection().Anchor().index, each.anchorAfter) << each.name;
        EXPECT_EQ(box.Controller().Selection().Caret().index, each.caretAfter) << each.name;
    }
}

} // namespace
