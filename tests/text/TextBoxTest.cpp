// The rules of a text box without a window: key and pointer sequences, under each platform's
// profile, and the text, selection and clipboard after them.

#include "text/TextBox.h"

#include "SideBySidePlatform.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace
{

// Every character 10 wide, rows 80 wide: "one two three" wraps after "one two ".
constexpr int Advance = 10;
constexpr int Width = 80;
constexpr int RowHeight = 10;
// Five rows in sight.
constexpr int Height = 5 * RowHeight;

// A platform that sets characters side by side and keeps the clipboard to itself.
class TestPlatform final : public SideBySidePlatform
{
public:
    using SideBySidePlatform::SideBySidePlatform;

    void TextChanged() override { ++changes; }
    bool TextChangedWhole() override
    {
        ++changes;
        textSeenByOwner = Layout().Text();
        return !refuseWhole;
    }
    void ChangeTakenBack() override { ++takenBack; }
    void Tell(const AccessibleNews& told) override { news.push_back(told); }
    void LimitReached() override { ++limitsReached; }
    void PutOnClipboard(Clipboard, std::u16string_view text) override { clipboard = text; }
    void RequestClipboardText(Clipboard, PasteTarget target) override { pasteAsked = target; }

    std::u16string clipboard;
    int limitsReached = 0;
    int changes = 0;
    std::optional<PasteTarget> pasteAsked;
    // The owner's answer to a change that goes in whole, and what it saw.
    bool refuseWhole = false;
    std::u16string textSeenByOwner;
    int takenBack = 0;
    std::vector<AccessibleNews> news;
};

// A key by its code, sent to KeyPressed. A char16_t step goes to CharacterTyped instead, and a
// string goes to Type in one call. Ctrl+Z can therefore come as Press{BoxKey::Z, Control} or as
// the character u'\x1A', and the cases of the two profiles differ in which of them undoes.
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
    // True leaves the button down, for a following DragTo to move and release.
    bool held = false;
};
// The held button moved to a caret place, and let go.
struct DragTo
{
    std::size_t index;
};
using Step = std::variant<Press, std::u16string, char16_t, Click, DragTo>;

// A starting state, the steps and the state expected after them, with positions in UTF-16 code
// units. Anchor and caret are given instead of start and end, so that a selection made backwards,
// from 5 to 1, is told from one from 1 to 5. Run does not read the last three fields: they are for
// its caller to compare, and tests that check by hand leave them blank.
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
        : platform_(layout_),
          box_(profile, BlankSeparatedWords(), platform_, [](char32_t) { return Advance; })
    {
        layout_ = &box_.Layout();
        box_.SetEditable(true);
        box_.SetFont(RowHeight);
        box_.SetSize(Width, Height);
    }

    void Run(const Case& c)
    {
        box_.SetText(c.text);
        box_.Select(c.anchor, c.caret);
        Do(c.steps);
    }
    void Do(const std::vector<Step>& steps)
    {
        for (const Step& step : steps)
            std::visit([this](const auto& s) { Take(s); }, step);
    }
    TextBox& Controller() { return box_; }
    TestPlatform& Platform() { return platform_; }
    // Where a caret place (at a row's end when atRowEnd) stands in the view, or below the last
    // row on its column.
    ViewPoint PointOf(std::size_t index, bool belowText = false, bool atRowEnd = false) const
    {
        const TextPosition place{index, atRowEnd};
        const std::size_t row = belowText ? box_.Layout().RowCount() : box_.Layout().RowOf(place);
        return {box_.Layout().XOf(place), box_.View().RowTop(row) + 1};
    }

private:
    void Take(const Press& press) { box_.KeyPressed(press.key, press.modifiers); }
    void Take(const std::u16string& typed) { box_.Type(typed); }
    void Take(char16_t character) { box_.CharacterTyped(character, NoModifiers); }
    void Take(const Click& click)
    {
        box_.PointerPressed(PointOf(click.index, click.belowText, click.atRowEnd), click.clicks,
                            click.modifiers);
        if (!click.held)
            box_.PointerReleased();
    }
    void Take(const DragTo& drag)
    {
        box_.PointerMoved(PointOf(drag.index));
        box_.PointerReleased();
    }

    const TextLayout* layout_ = nullptr;
    TestPlatform platform_;
    TextBox box_;
};

// Each case gets a fresh Box, so no undo history, clipboard or held button carries over. The
// checks are EXPECTs labelled with the case's name, so a failing case is named and the rest still
// run.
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
              {"Ctrl+Backspace types DEL, which does nothing", u"ab", 2, 2, {u'\x7F'}, u"ab", 2, 2},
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
              {"a triple click takes the row, the caret at its start as GTK's view leaves it",
               u"ab cd\r\nef",
               1,
               1,
               {Click{1, 1}, Click{1, 2}, Click{1, 3}},
               u"ab cd\r\nef",
               5,
               0},
              {"a triple click, then drag, extends by rows and moves nothing",
               u"ab\r\ncd\r\nef",
               0,
               0,
               {Click{1, 1}, Click{1, 2}, Click{1, 3, NoModifiers, false, false, true}, DragTo{9}},
               u"ab\r\ncd\r\nef",
               10,
               0},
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
    // Nine tenths of the view, and as many rows from the caret's.
    EXPECT_EQ(box.Controller().View().Position(), 0.9 * Height);
    EXPECT_EQ(box.Controller().Layout().RowOf(box.Controller().Selection().Caret()), 5u);
    // At the last page the view cannot move on, and the caret goes to the end.
    box.Controller().ScrollToEnd(true);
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
    // GTK's read-only view shows its whole menu, what cannot be done greyed.
    const std::vector<MenuItem> reading = gtk.Controller().Menu(true);
    ASSERT_EQ(reading.size(), 7u) << "Cut, Copy, Paste, Delete, a line, Select All, Insert Emoji";
    std::vector<BoxCommand> enabled;
    for (const MenuItem& item : reading)
        if (item.enabled)
            enabled.push_back(item.command);
    EXPECT_EQ(enabled, (std::vector{BoxCommand::Copy, BoxCommand::SelectAll}));
    // Cutting from a box that cannot be edited copies.
    gtk.Controller().KeyPressed(BoxKey::X, ControlHeld);
    EXPECT_EQ(gtk.Controller().Text(), u"abc");
    EXPECT_EQ(gtk.Platform().clipboard, u"abc");
}

TEST(TextBox, AMiddleClickPasteKeepsTheSelection)
{
    Box box(GtkTextViewProfile());
    box.Run({"", u"one two", 4, 7, {}, {}, 0, 0});
    box.Controller().Paste(u"xy", {PasteTarget::Kind::UserAt, 0});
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
        PasteTarget target;
        std::u16string seen;
    };
    const Refusal cases[] = {
        {"over the selection", {}, u"oxy twoA"},
        {"at a middle click", {PasteTarget::Kind::UserAt, 0}, u"xyone twoA"},
        {"at a middle click inside the selection", {PasteTarget::Kind::UserAt, 2}, u"oxy twoA"},
        {"by an assistive tool", {PasteTarget::Kind::ToolAt, 0}, u"xyone twoA"},
    };
    for (const Refusal& refusal : cases)
        for (const TextBoxProfile* profile : {&GtkTextViewProfile(), &EditControlProfile()})
        {
            Box box(*profile);
            box.Run({"", u"one two", 7, 7, {u"A"}, {}, 0, 0});
            box.Controller().Select(3, 1);
            const std::u16string before = box.Controller().Text();
            box.Platform().refuseWhole = true;
            EXPECT_FALSE(box.Controller().Paste(u"xy", refusal.target)) << refusal.name;
            EXPECT_EQ(box.Platform().textSeenByOwner, refusal.seen) << refusal.name;
            EXPECT_EQ(box.Platform().takenBack, 1) << refusal.name;
            EXPECT_EQ(box.Controller().Text(), before) << refusal.name;
            EXPECT_EQ(box.Controller().Selection().Anchor().index, 3u) << refusal.name;
            EXPECT_EQ(box.Controller().Selection().Caret().index, 1u) << refusal.name;
            // What is undone is the typing before the paste: the paste left no trace.
            box.Controller().Run(BoxCommand::Undo);
            EXPECT_EQ(box.Controller().Text(), u"one two") << refusal.name;

            box.Platform().refuseWhole = false;
            EXPECT_TRUE(box.Controller().Paste(u"xy", refusal.target)) << refusal.name;
            EXPECT_EQ(box.Controller().Text(), box.Platform().textSeenByOwner) << refusal.name;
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
        EXPECT_EQ(box.Platform().limitsReached, c.told) << c.edit.name;
    }
    Box tool(EditControlProfile());
    tool.Controller().SetLimit(5);
    tool.Run({"", u"abc", 0, 0, {}, {}, 0, 0});
    EXPECT_EQ(tool.Controller().EditAsTool(1, 1, u"xyz"), 3u);
    EXPECT_EQ(tool.Controller().Text(), u"axyzc");
}

// What each row shows: the selection only while the box has the focus or its menu is open
// (unless it keeps its selection in sight), a selected line break as the rest of its row in
// GTK's view, no selection in the composition's row in the edit control's, and the caret drawn
// with the rows in GTK's view alone (the edit control's is the system's). "ab", CR LF, "cd",
// selected from 1 to 5, the caret in the second row.
TEST(TextBox, ShowsTheSelectionAndTheCaretAsThePlatformsBoxDoes)
{
    struct LookCase
    {
        const char* name;
        const TextBoxProfile& profile;
        bool focused;
        bool hideSelection;
        bool composing;
        TextSpan firstRowSelected;
        bool lineBreakSelected;
        TextSpan caretRowSelected;
        std::optional<std::size_t> caret;
    };
    const TextSpan none{};
    const LookCase cases[] = {
        {"GTK, focused", GtkTextViewProfile(), true, true, false, {1, 2}, true, {4, 5}, 5},
        {"GTK, not focused", GtkTextViewProfile(), false, true, false, none, false, none, {}},
        {"GTK, keeping the selection",
         GtkTextViewProfile(),
         false,
         false,
         false,
         {1, 2},
         true,
         {4, 5},
         {}},
        {"GTK, composing", GtkTextViewProfile(), true, true, true, {1, 2}, true, {4, 5}, 5},
        {"edit control, focused",
         EditControlProfile(),
         true,
         true,
         false,
         {1, 2},
         false,
         {4, 5},
         {}},
        {"edit control, composing",
         EditControlProfile(),
         true,
         true,
         true,
         {1, 2},
         false,
         none,
         {}},
    };
    for (const LookCase& c : cases)
    {
        Box box(c.profile);
        box.Run({c.name, u"ab\r\ncd", 1, 5, {}, {}, 0, 0});
        box.Controller().SetFocused(c.focused);
        box.Controller().SetHideSelection(c.hideSelection);
        if (c.composing)
            box.Controller().Compose(u"x", 1);
        const RowLook first = box.Controller().Look(0);
        const RowLook second = box.Controller().Look(1);
        EXPECT_EQ(first.text, (TextSpan{0, 2})) << c.name;
        EXPECT_EQ(first.selected, c.firstRowSelected) << c.name;
        EXPECT_EQ(first.lineBreakSelected, c.lineBreakSelected) << c.name;
        EXPECT_EQ(second.selected, c.caretRowSelected) << c.name;
        EXPECT_EQ(second.caret, c.caret) << c.name;
        EXPECT_EQ(second.composing, c.composing) << c.name;
    }
}

std::vector<AccessibleNews::Kind> KindsOf(const std::vector<AccessibleNews>& news)
{
    std::vector<AccessibleNews::Kind> kinds;
    for (const AccessibleNews& told : news)
        kinds.push_back(told.kind);
    return kinds;
}

// A screen reader hears of a deletion before it, of an insertion after it; of the selection
// only when it changes in GTK's view, at every move of the caret in the edit control's.
TEST(TextBox, TellsScreenReadersAsThePlatformsBoxDoes)
{
    using enum AccessibleNews::Kind;
    struct NewsCase
    {
        const char* name;
        const TextBoxProfile& profile;
        std::vector<Step> steps;
        std::vector<AccessibleNews::Kind> told;
    };
    const NewsCase cases[] = {
        {"GTK, a caret move", GtkTextViewProfile(), {Press{BoxKey::Right}}, {CaretMoved}},
        {"GTK, a selection",
         GtkTextViewProfile(),
         {Press{BoxKey::Right, Shift}},
         {CaretMoved, SelectionChanged}},
        {"edit control, a caret move",
         EditControlProfile(),
         {Press{BoxKey::Right}},
         {CaretMoved, SelectionChanged}},
        // GTK's buffer deletes and then inserts, and tells of the caret after each.
        {"typing over a selection",
         GtkTextViewProfile(),
         {Press{BoxKey::Right, Shift}, u"x"},
         {CaretMoved, SelectionChanged, Removing, CaretMoved, SelectionChanged, Inserted,
          CaretMoved, TextChanged}},
    };
    for (const NewsCase& c : cases)
    {
        Box box(c.profile);
        box.Run({c.name, u"abc", 0, 0, {}, {}, 0, 0});
        box.Platform().news.clear();
        box.Do(c.steps);
        EXPECT_EQ(KindsOf(box.Platform().news), c.told) << c.name;
    }
    Box box(GtkTextViewProfile());
    box.Run({"", u"abcdef", 0, 0, {}, {}, 0, 0});
    box.Platform().news.clear();
    box.Controller().SetText(u"abXYf");
    ASSERT_EQ(KindsOf(box.Platform().news), (std::vector{Removing, Inserted, TextChanged}));
    EXPECT_EQ(box.Platform().news[0].span, (TextSpan{2, 5})) << "what went, while it stood";
    EXPECT_EQ(box.Platform().news[1].span, (TextSpan{2, 4}));
}

// The program's text: unchanged, nothing is touched, though the edit control forgets what it
// could undo; changed, the caret goes to the start and the owner hears of it once.
TEST(TextBox, TakesTheProgramsTextAsThePlatformsBoxDoes)
{
    for (const TextBoxProfile* profile : {&GtkTextViewProfile(), &EditControlProfile()})
    {
        Box box(*profile);
        box.Run({"", u"abc", 3, 3, {u"d"}, {}, 0, 0});
        const int changes = box.Platform().changes;
        EXPECT_FALSE(box.Controller().SetText(u"abcd"));
        EXPECT_EQ(box.Controller().CanUndo(), !profile->equalTextEndsHistory);
        EXPECT_EQ(box.Controller().Selection().Caret().index, 4u);
        EXPECT_TRUE(box.Controller().SetText(u"xyz"));
        EXPECT_EQ(box.Platform().changes, changes + 1);
        EXPECT_EQ(box.Controller().Selection().Caret().index, 0u);
        EXPECT_FALSE(box.Controller().CanUndo());
        EXPECT_FALSE(box.Controller().Modified());
    }
}

} // namespace
