// The rules of a text box without a window: key and pointer sequences, under each platform's
// profile, and the text, selection and clipboard after them.

#include "text/TextBox.h"

#include <gtest/gtest.h>
#include <string>
#include <variant>
#include <vector>

namespace
{

// Every character 10 wide, rows 80 wide: "one two three" wraps after "one two ".
constexpr int Advance = 10;
constexpr int Width = 80;

// A view of five rows in sight, scrolled by whole rows, that keeps the clipboard to itself.
class TestHost final : public TextBoxHost
{
public:
    void SelectionMoved(View view) override { lastView = view; }
    void Edited() override {}
    bool EditedWhole() override
    {
        textSeenByOwner = std::u16string(box->Text());
        return !refuseWhole;
    }
    void TakenBack() override { ++takenBack; }
    void Removing(std::size_t, std::size_t) override {}
    void Inserted(const TextChange&) override {}
    void PutOnClipboard(std::u16string_view text) const override { clipboard = text; }
    void RequestClipboardText() override { pasteAsked = true; }
    long PageRows() const override { return 5; }
    bool ScrollPage(bool down) override
    {
        const long last = static_cast<long>(rowCount) - PageRows();
        const long top =
            std::clamp(topRow + (down ? PageRows() : -PageRows()), 0L, std::max(0L, last));
        const bool moved = top != topRow;
        topRow = top;
        return moved;
    }
    VisualStep StepVisually(TextPosition, bool right) const override { return {{}, right}; }
    bool RunsRightToLeft(std::size_t) const override { return false; }
    void LimitReached() override { ++limitsReached; }

    mutable std::u16string clipboard;
    int limitsReached = 0;
    // The owner's answer to an edit that goes in whole, and what it saw.
    const TextBox* box = nullptr;
    bool refuseWhole = false;
    std::u16string textSeenByOwner;
    int takenBack = 0;
    bool pasteAsked = false;
    long topRow = 0;
    std::size_t rowCount = 0;
    View lastView = View::ShowCaret;
};

struct Press
{
    BoxKey key;
    unsigned modifiers = NoModifiers;
};
// A primary-button press on a caret place (at a row's end when atRowEnd), the n-th click in a
// row, and its release unless held for a drag.
struct Click
{
    std::size_t index;
    int clicks = 1;
    unsigned modifiers = NoModifiers;
    bool belowText = false;
    bool atRowEnd = false;
    bool held = false;
};
// The held button moved to a caret place, and let go.
struct DragTo
{
    std::size_t index;
};
using Step = std::variant<Press, std::u16string, char16_t, Click, DragTo>;

struct Case
{
    const char* name;
    std::u16string text;
    std::size_t anchor;
    std::size_t caret;
    std::vector<Step> steps;
    std::u16string textAfter;
    std::size_t anchorAfter;
    std::size_t caretAfter;
};

class Box
{
public:
    explicit Box(const TextBoxProfile& profile)
        : box_(profile, BlankSeparatedWords(), host_, [](char32_t) { return Advance; })
    {
        box_.SetEditable(true);
        box_.Layout().SetWidth(Width);
        host_.box = &box_;
    }

    void Run(const Case& c)
    {
        box_.Layout().SetText(c.text);
        box_.Reset();
        box_.Selection().Select(c.anchor, c.caret);
        host_.rowCount = box_.Layout().RowCount();
        for (const Step& step : c.steps)
            std::visit([this](const auto& s) { Take(s); }, step);
    }
    TextBox& Controller() { return box_; }
    TestHost& Host() { return host_; }

private:
    PointerPlace Place(std::size_t index, bool belowText = false, bool atRowEnd = false) const
    {
        return {{index, atRowEnd}, index, belowText};
    }
    void Take(const Press& press) { box_.KeyPressed(press.key, press.modifiers); }
    void Take(const std::u16string& typed) { box_.Type(typed); }
    void Take(char16_t character) { box_.CharacterTyped(character, NoModifiers); }
    void Take(const Click& click)
    {
        box_.PointerPressed(Place(click.index, click.belowText, click.atRowEnd), click.clicks,
                            click.modifiers);
        if (!click.held)
            box_.PointerReleased();
    }
    void Take(const DragTo& drag)
    {
        box_.PointerMoved(Place(drag.index));
        box_.PointerReleased();
    }

    TestHost host_;
    TextBox box_;
};

void Check(const TextBoxProfile& profile, const std::vector<Case>& cases)
{
    for (const Case& c : cases)
    {
        Box box(profile);
        box.Run(c);
        const TextSelection& selection = box.Controller().Selection();
        EXPECT_EQ(box.Controller().Text(), c.textAfter) << c.name;
        EXPECT_EQ(selection.Anchor().index, c.anchorAfter) << c.name;
        EXPECT_EQ(selection.Caret().index, c.caretAfter) << c.name;
    }
}

constexpr unsigned Shift = ShiftHeld;
constexpr unsigned Control = ControlHeld;

TEST(TextBox, KeysAndUndoAsTheEditControl)
{
    Check(EditControlProfile(),
          {
              // Backspace twice, then typing: one undo takes it all back, what was deleted
              // selected.
              {"undo joins deletions and typing at one place",
               u"hello world",
               5,
               5,
               {u'\b', u'\b', u'z', Press{BoxKey::Z, Control}, u'\x1A'},
               u"hello world",
               3,
               5},
              {"typing, a line break and typing undo at once",
               u"abc",
               1,
               1,
               {u'x', u'y', u'\r', u'z', u'\x1A'},
               u"abc",
               1,
               1},
              {"a second undo puts back what the first took",
               u"abc",
               3,
               3,
               {u'd', u'\x1A', u'\x1A'},
               u"abcd",
               3,
               4},
              {"typing elsewhere starts a new run",
               u"abc",
               3,
               3,
               {u'd', Press{BoxKey::Home}, u'x', u'\x1A'},
               u"abcd",
               0,
               0},
              {"Ctrl+Right inside a row's last word stops at the row's end",
               u"one two three",
               5,
               5,
               {Press{BoxKey::Right, Control}},
               u"one two three",
               8,
               8},
              {"Ctrl+Left from a row's start goes to the end of the row before",
               u"one two three",
               8,
               8,
               {Press{BoxKey::Left, Control}},
               u"one two three",
               8,
               8},
              {"Ctrl+Delete deletes to the row's end",
               u"one two three",
               1,
               1,
               {Press{BoxKey::Delete, Control}},
               u"othree",
               1,
               1},
              {"Shift+Delete with nothing selected deletes back",
               u"abc",
               2,
               2,
               {Press{BoxKey::Delete, Shift}},
               u"ac",
               1,
               1},
              {"Ctrl+Backspace types DEL", u"ab", 2, 2, {u'\x7F'}, u"ab\x7F", 3, 3},
              {"a read-only Enter is not typed", u"ab", 0, 0, {u'\x01'}, u"ab", 0, 0},
              {"double-click the right half of a word's last letter takes the word and its space",
               u"one two three",
               3,
               3,
               {Click{3, 2}},
               u"one two three",
               0,
               4},
              {"double-click right of a line's end takes its last word",
               u"one two\r\nx",
               7,
               7,
               {Click{7, 2}},
               u"one two\r\nx",
               4,
               7},
              {"double-click an empty line takes back to the word before it",
               u"a\r\n\r\nb",
               3,
               3,
               {Click{3, 2}},
               u"a\r\n\r\nb",
               0,
               3},
              {"double-click, then drag, extends by characters",
               u"one two three",
               0,
               0,
               {Click{1, 2, NoModifiers, false, false, true}, DragTo{9}},
               u"one two three",
               0,
               9},
              {"Shift+click selects from the anchor",
               u"one two",
               5,
               5,
               {Click{1, 1, Shift}},
               u"one two",
               5,
               1},
          });
}

TEST(TextBox, KeysAndPointerAsGtkTextView)
{
    Check(GtkTextViewProfile(),
          {
              {"undo takes back one word at a time",
               u"",
               0,
               0,
               {u"a", u"b", u" ", u"c", Press{BoxKey::Z, Control}},
               u"ab ",
               3,
               3},
              {"redo puts it back",
               u"",
               0,
               0,
               {u"a", Press{BoxKey::Z, Control}, Press{BoxKey::Z, Control | Shift}},
               u"a",
               1,
               1},
              {"Down on the last row goes to the end",
               u"ab\r\ncd",
               4,
               4,
               {Press{BoxKey::Down}},
               u"ab\r\ncd",
               6,
               6},
              {"Shift+Up on the first row selects to the start",
               u"ab\r\ncd",
               1,
               1,
               {Press{BoxKey::Up, Shift}},
               u"ab\r\ncd",
               1,
               0},
              {"End on a row wrapped after a space stops before the space",
               u"one two three",
               0,
               0,
               {Press{BoxKey::End}, u"Q"},
               u"one twoQ three",
               8,
               8},
              {"a click past a wrapped row stops before its last character",
               u"one two three",
               0,
               0,
               {Click{8, 1, NoModifiers, false, true}},
               u"one two three",
               7,
               7},
              {"a click below the last row goes to the end",
               u"one two three",
               0,
               0,
               {Click{9, 1, NoModifiers, true}},
               u"one two three",
               13,
               13},
              {"Ctrl+Delete deletes a word",
               u"one two",
               0,
               0,
               {Press{BoxKey::Delete, Control}},
               u"two",
               0,
               0},
              {"double-click, then drag back, keeps the word",
               u"one two three",
               0,
               0,
               {Click{5, 2, NoModifiers, false, false, true}, DragTo{1}},
               u"one two three",
               8,
               0},
              {"a triple click takes the row",
               u"ab cd\r\nef",
               1,
               1,
               {Click{1, 1}, Click{1, 2}, Click{1, 3}},
               u"ab cd\r\nef",
               0,
               5},
              {"a triple click, then drag, extends by rows and moves nothing",
               u"ab\r\ncd\r\nef",
               0,
               0,
               {Click{1, 1}, Click{1, 2}, Click{1, 3, NoModifiers, false, false, true}, DragTo{9}},
               u"ab\r\ncd\r\nef",
               0,
               10},
              {"Shift+click before a double-clicked word keeps the word",
               u"one two three",
               0,
               0,
               {Click{5, 2}, Click{1, 1, Shift}},
               u"one two three",
               8,
               1},
              {"a click inside the selection without a drag puts the caret there",
               u"one two",
               0,
               7,
               {Click{2}},
               u"one two",
               2,
               2},
          });
}

TEST(TextBox, PageKeysAsGtkTextViewMoveTheView)
{
    Box box(GtkTextViewProfile());
    std::u16string text;
    for (int row = 0; row < 20; ++row)
        text += u"row\r\n";
    box.Run({"", text, 0, 0, {Press{BoxKey::PageDown}}, {}, 0, 0});
    EXPECT_EQ(box.Host().topRow, 5);
    EXPECT_EQ(box.Controller().Layout().RowOf(box.Controller().Selection().Caret()), 5u);
    // At the last page the view cannot move on, and the caret goes to the end.
    box.Host().topRow = 16;
    box.Controller().KeyPressed(BoxKey::PageDown, NoModifiers);
    EXPECT_EQ(box.Controller().Selection().Caret().index, text.size());
}

TEST(TextBox, MenuStatesFollowTheProfile)
{
    Box windows(EditControlProfile());
    windows.Run({"", u"abc", 0, 3, {}, {}, 0, 0});
    const std::vector<MenuItem> items = windows.Controller().Menu(true);
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items.back().command, BoxCommand::SelectAll);
    EXPECT_FALSE(items.back().enabled) << "everything is selected already";
    EXPECT_TRUE(items[2].enabled) << "Cut";

    Box gtk(GtkTextViewProfile());
    gtk.Controller().SetEditable(false);
    gtk.Run({"", u"abc", 0, 3, {Press{BoxKey::A, Control}}, {}, 0, 0});
    const std::vector<MenuItem> reading = gtk.Controller().Menu(true);
    ASSERT_EQ(reading.size(), 3u) << "Copy, a line, Select All";
    EXPECT_TRUE(reading.front().enabled);
    EXPECT_TRUE(reading.back().enabled);
    EXPECT_EQ(gtk.Host().lastView, TextBoxHost::View::Stay) << "select all keeps the view";
    // Cutting from a box that cannot be edited copies.
    gtk.Controller().KeyPressed(BoxKey::X, ControlHeld);
    EXPECT_EQ(gtk.Controller().Text(), u"abc");
    EXPECT_EQ(gtk.Host().clipboard, u"abc");
}

TEST(TextBox, AMiddleClickPasteKeepsTheSelection)
{
    Box box(GtkTextViewProfile());
    box.Run({"", u"one two", 4, 7, {}, {}, 0, 0});
    box.Controller().Paste(u"xy", 0);
    EXPECT_EQ(box.Controller().Text(), u"xyone two");
    EXPECT_EQ(box.Controller().Selection().Start(), 6u);
    EXPECT_EQ(box.Controller().Selection().End(), 9u);
}

// Text from elsewhere goes in whole or not at all: refused by the owner, which saw it in the
// box, the edit is taken back, the text and selection as they were and nothing to undo.
TEST(TextBox, APasteTheOwnerCannotTakeIsTakenBackWhole)
{
    struct Refusal
    {
        const char* name;
        std::optional<std::size_t> at;
        std::u16string seen;
    };
    const Refusal cases[] = {
        {"over the selection", std::nullopt, u"oxy twoA"},
        {"at a middle click", 0, u"xyone twoA"},
        {"at a middle click inside the selection", 2, u"oxy twoA"},
    };
    for (const Refusal& refusal : cases)
        for (const TextBoxProfile* profile : {&GtkTextViewProfile(), &EditControlProfile()})
        {
            Box box(*profile);
            box.Run({"", u"one two", 7, 7, {u"A"}, {}, 0, 0});
            box.Controller().Selection().Select(3, 1);
            const std::u16string before = box.Controller().Text();
            box.Host().refuseWhole = true;
            EXPECT_FALSE(box.Controller().Paste(u"xy", refusal.at)) << refusal.name;
            EXPECT_EQ(box.Host().textSeenByOwner, refusal.seen) << refusal.name;
            EXPECT_EQ(box.Host().takenBack, 1) << refusal.name;
            EXPECT_EQ(box.Controller().Text(), before) << refusal.name;
            EXPECT_EQ(box.Controller().Selection().Anchor().index, 3u) << refusal.name;
            EXPECT_EQ(box.Controller().Selection().Caret().index, 1u) << refusal.name;
            // What is undone is the typing before the paste: the paste left no trace.
            box.Controller().Run(BoxCommand::Undo);
            EXPECT_EQ(box.Controller().Text(), u"one two") << refusal.name;

            box.Host().refuseWhole = false;
            EXPECT_TRUE(box.Controller().Paste(u"xy", refusal.at)) << refusal.name;
            EXPECT_EQ(box.Controller().Text(), box.Host().textSeenByOwner) << refusal.name;
        }
}

// Past the limit an edit is cut to fit, never inside a surrogate pair, and the view told; what
// deletes is never refused, and a tool's edit is limited as the user's.
TEST(TextBox, CutsEditsToItsLimit)
{
    struct LimitCase
    {
        Case edit;
        int told;
    };
    const LimitCase cases[] = {
        {{"typing up to the limit", u"abc", 3, 3, {u'd', u'e', u'f'}, u"abcde", 5, 5}, 1},
        {{"a paste cut", u"abc", 3, 3, {u"defgh"}, u"abcde", 5, 5}, 1},
        {{"a paste over a selection", u"abcdef", 1, 3, {u"xyz"}, u"axdef", 2, 2}, 1},
        {{"a surrogate pair kept whole", u"abcd", 4, 4, {u"\U0001F600"}, u"abcd", 4, 4}, 1},
        {{"a line break cut after its CR", u"abcd", 4, 4, {u"\r\n"}, u"abcd\r", 5, 5}, 1},
        {{"a deletion past the limit", u"abcdefg", 7, 7, {u'\b'}, u"abcdef", 6, 6}, 0},
        {{"an exact fit", u"abc", 3, 3, {u"de"}, u"abcde", 5, 5}, 0},
    };
    for (const LimitCase& c : cases)
    {
        Box box(EditControlProfile());
        box.Controller().SetLimit(5);
        box.Run(c.edit);
        EXPECT_EQ(box.Controller().Text(), c.edit.textAfter) << c.edit.name;
        EXPECT_EQ(box.Controller().Selection().Caret().index, c.edit.caretAfter) << c.edit.name;
        EXPECT_EQ(box.Host().limitsReached, c.told) << c.edit.name;
    }
    Box tool(EditControlProfile());
    tool.Controller().SetLimit(5);
    tool.Run({"", u"abc", 0, 0, {}, {}, 0, 0});
    EXPECT_EQ(tool.Controller().EditAsTool(1, 1, u"xyz"), 3u);
    EXPECT_EQ(tool.Controller().Text(), u"axyzc");
}

} // namespace
