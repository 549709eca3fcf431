// The keys and ways of GtkTextView that the edit control does not have, without a window: each
// case under both profiles, GTK's answer and the edit control's (most often: not bound).

#include "SideBySidePlatform.h"
#include "text/CaretBlink.h"
#include "text/TextBox.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace
{

// Every character 10 wide, rows 80 wide, five rows in sight.
constexpr int Advance = 10;
// A row holds eight characters, so "one two " with its blank fills one exactly and "three" goes to
// the next row. The indexes expected in Cases rest on that wrap.
constexpr int Width = 80;
constexpr int RowHeight = 10;
constexpr int Height = 5 * RowHeight;

// Keeps what the tests read back: how often the box asked for the chooser or for the pointer to be
// hidden, and its latest clipboard request. What it does not override stays silent, as the base
// class has it.
class Platform final : public SideBySidePlatform
{
public:
    using SideBySidePlatform::SideBySidePlatform;

    void ChooseEmoji() override { ++choosersOpened; }
    void HidePointerWhileTyping() override { ++pointerHidden; }
    // A later request replaces the one before, and no text is handed back, so asking for a paste
    // changes nothing in the box by itself.
    void RequestClipboardText(Clipboard clipboard, PasteTarget target) override
    {
        asked = {clipboard, target};
    }

    int choosersOpened = 0;
    int pointerHidden = 0;
    // Empty until the box first asks for clipboard text, which lets a test tell "not asked" from a
    // request.
    std::optional<std::pair<Clipboard, PasteTarget>> asked;
};

// A focused, editable box with its platform, ready for keys. The platform keeps a reference to
// this object's own layout_, so a copied or moved Box would measure through the other one's
// pointer; make it in place.
class Box
{
public:
    explicit Box(const TextBoxProfile& profile)
        : platform_(layout_),
          box_(profile, BlankSeparatedWords(), platform_, [](char32_t) { return Advance; })
    {
        // The platform follows this pointer whenever it measures, and it is null up to here. It is
        // set before the calls below, so that one of them that lays out or measures finds a
        // layout.
        layout_ = &box_.Layout();
        box_.SetEditable(true);
        box_.SetFont(RowHeight);
        box_.SetSize(Width, Height);
        box_.SetFocused(true);
    }

    TextBox& Controller() { return box_; }
    Platform& Events() { return platform_; }

private:
    // The order of these three matters: members are made in the order declared, the platform binds
    // to layout_ and the box is given the platform. They go in reverse, so the box is gone before
    // the platform it uses.
    const TextLayout* layout_ = nullptr;
    Platform platform_;
    TextBox box_;
};

// A key with the modifiers held; leaving them out, as in Press{BoxKey::Down}, means the plain key.
struct Press
{
    BoxKey key;
    unsigned modifiers = NoModifiers;
};
using Step = std::variant<Press, std::u16string>;

// Texts that stand for the whole run: the cases' own literals and Text.
struct Answer
{
    std::u16string_view text;
    // Indexes count UTF-16 units, and a line break "\r\n" takes two: in Text the first paragraph
    // ends at 13, the empty one stands at 15, "four" starts at 17 and the text ends at 21. An
    // anchor equal to the caret means nothing is selected.
    std::size_t anchor;
    std::size_t caret;
};

// One start and one run of steps, played under both profiles. An anchor greater than the caret is
// a selection made backwards, which matters where the two profiles move from different ends of it.
struct Case
{
    const char* name;
    std::u16string_view text;
    std::size_t anchor;
    std::size_t caret;
    std::vector<Step> steps;
    // Also what the edit control must answer when editControl is left empty, as in the case of
    // Insert pressed twice.
    Answer gtk;
    // The edit control's, where it differs from GTK's view.
    std::optional<Answer> editControl = std::nullopt;
};

constexpr unsigned Control = ControlHeld;
constexpr unsigned ControlShift = ControlHeld | ShiftHeld;

// "one two three" wraps after "one two "; then an empty paragraph and "four".
const std::u16string Text = u"one two three\r\n\r\nfour";

// Views Text, so it has to stand after it: objects at this level in a file are made in order, and
// a view taken earlier would be of a string not yet made. The same holds for Cases.
const Answer Unchanged{Text, 5, 5};

// The rows of Text start at 0, 8, 15 and 17. Where the edit control moves by a row, its answer
// follows the column: Down from 2 gives 8 + 2 = 10, and Ctrl+Down from 5 gives 8 + 5 = 13, the end
// of "three". GTK's Down instead starts from the selection's end at 12, so it reaches the empty
// paragraph at 15.
const Case Cases[] = {
    {"Ctrl+Down goes to the next paragraph's end",
     Text,
     5,
     5,
     {Press{BoxKey::Down, Control}},
     {Text, 15, 15},
     Answer{Text, 13, 13}},
    {"Ctrl+Down from an end goes on to the next",
     Text,
     13,
     13,
     {Press{BoxKey::Down, Control}},
     {Text, 21, 21},
     Answer{Text, 15, 15}},
    {"Ctrl+Up goes to the previous paragraph's start",
     Text,
     19,
     19,
     {Press{BoxKey::Up, Control}},
     {Text, 15, 15},
     Answer{Text, 15, 15}},
    {"Ctrl+Shift+Up selects to it",
     Text,
     19,
     19,
     {Press{BoxKey::Up, ControlShift}},
     {Text, 19, 15},
     Answer{Text, 19, 15}},
    {"Ctrl+Page Down goes to the paragraph's end",
     Text,
     5,
     5,
     {Press{BoxKey::PageDown, Control}},
     {Text, 13, 13},
     Answer{Text, 21, 21}},
    {"Ctrl+Page Up to its start",
     Text,
     11,
     11,
     {Press{BoxKey::PageUp, Control}},
     {Text, 0, 0},
     Answer{Text, 3, 3}},
    {"Ctrl+Shift+Delete deletes to the paragraph's end, the selection staying",
     Text,
     2,
     5,
     {Press{BoxKey::Delete, ControlShift}},
     {u"one t\r\n\r\nfour", 2, 5},
     Answer{Text, 2, 5}},
    {"Ctrl+Shift+Delete at an end deletes the line break",
     Text,
     13,
     13,
     {Press{BoxKey::Delete, ControlShift}},
     {u"one two three\r\nfour", 13, 13},
     Answer{Text, 13, 13}},
    {"Ctrl+Shift+Backspace deletes to the paragraph's start",
     Text,
     5,
     5,
     {Press{BoxKey::Backspace, ControlShift}},
     {u"wo three\r\n\r\nfour", 0, 0},
     Answer{Text, 5, 5}},
    {"Ctrl+Shift+Backspace at an empty paragraph takes the one before",
     Text,
     15,
     15,
     {Press{BoxKey::Backspace, ControlShift}},
     {u"\r\nfour", 0, 0},
     Answer{Text, 15, 15}},
    {"Ctrl+Shift+Backspace before a paragraph after an empty one reaches its end",
     Text,
     17,
     17,
     {Press{BoxKey::Backspace, ControlShift}},
     {u"one two three\r\n\r\n", 17, 17},
     Answer{Text, 17, 17}},
    {"Ctrl+Backspace deletes a word from the caret, the selection staying",
     Text,
     0,
     7,
     {Press{BoxKey::Backspace, Control}},
     {u"one  three\r\n\r\nfour", 0, 4},
     Answer{Text, 0, 7}},
    {"Down with a selection made backwards goes from its end",
     Text,
     12,
     2,
     {Press{BoxKey::Down}},
     {Text, 15, 15},
     Answer{Text, 10, 10}},
    {"Up with a selection made forwards goes from its start",
     Text,
     9,
     19,
     {Press{BoxKey::Up}},
     {Text, 1, 1},
     Answer{Text, 15, 15}},
    {"End with a selection made backwards goes from its end",
     Text,
     10,
     2,
     {Press{BoxKey::End}},
     {Text, 13, 13},
     Answer{Text, 8, 8}},
    {"Insert, then typing, takes the place of what follows, a character for each",
     Text,
     0,
     0,
     {Press{BoxKey::Insert}, u"a", u"b"},
     {u"abe two three\r\n\r\nfour", 2, 2},
     Answer{u"abone two three\r\n\r\nfour", 2, 2}},
    {"overwriting stops at a paragraph's end",
     Text,
     12,
     12,
     {Press{BoxKey::Insert}, u"xyz"},
     {u"one two threxyz\r\n\r\nfour", 15, 15},
     Answer{u"one two threxyze\r\n\r\nfour", 15, 15}},
    {"overwriting replaces a selection only",
     Text,
     0,
     3,
     {Press{BoxKey::Insert}, u"x"},
     {u"x two three\r\n\r\nfour", 1, 1},
     Answer{u"x two three\r\n\r\nfour", 1, 1}},
    {"Insert twice types in again",
     Text,
     0,
     0,
     {Press{BoxKey::Insert}, Press{BoxKey::Insert}, u"x"},
     {u"xone two three\r\n\r\nfour", 1, 1}},
    {"Ctrl+Shift+A selects nothing, the caret staying",
     Text,
     2,
     9,
     {Press{BoxKey::A, ControlShift}},
     {Text, 9, 9},
     Answer{Text, 2, 9}},
    {"Ctrl+\\ too",
     Text,
     9,
     2,
     {Press{BoxKey::Backslash, Control}},
     {Text, 2, 2},
     Answer{Text, 9, 2}},
    {"Ctrl+/ selects all",
     Text,
     5,
     5,
     {Press{BoxKey::Slash, Control}},
     {Text, Text.size(), 0},
     Unchanged},
};

TEST(TextBoxKeys, EachKeyAnswersAsItsPlatformsBox)
{
    // A new box for each case and profile keeps state such as the overwriting that Insert turns on
    // from leaking into the next run.
    for (const Case& c : Cases)
        for (const bool gtk : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) + (gtk ? ", GTK" : ", edit control"));
            Box box(gtk ? GtkTextViewProfile() : EditControlProfile());
            // The text goes in before the selection, because setting a text puts the caret at its
            // start.
            box.Controller().SetText(std::u16string(c.text));
            box.Controller().Select(c.anchor, c.caret);
            // Whether the key was taken is not asked here: a key that a profile does not bind
            // shows as text and selection left as they were.
            for (const Step& step : c.steps)
                if (const auto* press = std::get_if<Press>(&step))
                    box.Controller().KeyPressed(press->key, press->modifiers);
                else
                    box.Controller().Type(std::get<std::u16string>(step));
            const Answer& wanted = gtk || !c.editControl ? c.gtk : *c.editControl;
            EXPECT_EQ(box.Controller().Text(), wanted.text);
            // Anchor and caret are compared apart, so a selection over the right span but made in
            // the wrong direction fails.
            EXPECT_EQ(box.Controller().Selection().Anchor().index, wanted.anchor);
            EXPECT_EQ(box.Controller().Selection().Caret().index, wanted.caret);
        }
}

TEST(TextBoxKeys, OverwriteShowsABlockCaretInAnEditableBoxOnly)
{
    Box box(GtkTextViewProfile());
    box.Controller().SetText(u"abc");
    EXPECT_FALSE(box.Controller().Look(0).blockCaret);
    box.Controller().KeyPressed(BoxKey::Insert, NoModifiers);
    EXPECT_TRUE(box.Controller().Overwriting());
    EXPECT_TRUE(box.Controller().Look(0).blockCaret);
    // The block needs both overwriting and an editable box, so making the box read-only takes it
    // away without another press of Insert.
    box.Controller().SetEditable(false);
    EXPECT_FALSE(box.Controller().Look(0).blockCaret);
}

// F7 hides the caret; the caret keys then scroll: rows and paragraphs a tenth of the view, pages
// nine tenths, Ctrl+Home and Ctrl+End all the way, the rest not at all.
TEST(TextBoxKeys, WithTheCaretHiddenTheKeysScroll)
{
    std::u16string text;
    // Forty rows of 10 are far taller than the view of 50, so the small scrolls below do not run
    // into the end of the text.
    for (int row = 0; row < 40; ++row)
        text += u"row\r\n";
    Box box(GtkTextViewProfile());
    TextBox& controller = box.Controller();
    controller.SetText(text);
    controller.KeyPressed(BoxKey::F7, NoModifiers);
    EXPECT_FALSE(controller.CaretVisible());
    EXPECT_FALSE(controller.Look(0).caret);
    // The positions add up, each press going on from the last: 5, then 10, then 45 more to 55,
    // then back 5 to 50. Right, End and Ctrl+Page Down leave it at 50, so changing the order
    // changes the figures.
    const std::pair<Press, double> scrolls[] = {
        {{BoxKey::Down}, 0.1 * Height},
        {{BoxKey::Down, Control}, 0.2 * Height},
        {{BoxKey::PageDown}, 1.1 * Height},
        {{BoxKey::Up}, Height},
        {{BoxKey::Right}, Height},
        {{BoxKey::End}, Height},
        {{BoxKey::PageDown, Control}, Height},
        {{BoxKey::End, Control}, controller.View().LastPosition()},
        {{BoxKey::Home, Control}, 0},
    };
    for (const auto& [press, position] : scrolls)
    {
        // The key counts as taken even where nothing scrolls, and the hidden caret stays at 0
        // throughout.
        EXPECT_TRUE(controller.KeyPressed(press.key, press.modifiers));
        EXPECT_DOUBLE_EQ(controller.View().Position(), position);
        EXPECT_EQ(controller.Selection().Caret().index, 0u);
    }
    controller.KeyPressed(BoxKey::F7, NoModifiers);
    controller.KeyPressed(BoxKey::Down, NoModifiers);
    // With the caret back, Down moves it again: from 0 to the second row's start, past the five
    // units of "row\r\n".
    EXPECT_EQ(controller.Selection().Caret().index, 5u);

    Box windows(EditControlProfile());
    EXPECT_FALSE(windows.Controller().KeyPressed(BoxKey::F7, NoModifiers));
    EXPECT_TRUE(windows.Controller().CaretVisible());
}

// Ctrl+. and Ctrl+; open the chooser in either box, whose pick goes in at the caret of an
// editable one, what is selected staying so; the menu offers it where it can go in.
TEST(TextBoxKeys, TheEmojiChooserOpensAndItsPickGoesInAtTheCaret)
{
    Box box(GtkTextViewProfile());
    TextBox& controller = box.Controller();
    controller.SetText(u"one two");
    controller.Select(0, 3);
    controller.KeyPressed(BoxKey::Period, ControlHeld);
    controller.KeyPressed(BoxKey::Semicolon, ControlHeld);
    EXPECT_EQ(box.Events().choosersOpened, 2);
    controller.EmojiChosen(u"\U0001F600");
    EXPECT_EQ(controller.Text(), u"one\U0001F600 two");
    EXPECT_EQ(controller.Selection().Anchor().index, 0u);
    // The emoji is a surrogate pair, two units, so the caret goes from 3 to 3 + 2 = 5 while the
    // anchor stays at 0.
    EXPECT_EQ(controller.Selection().Caret().index, 5u);
    EXPECT_TRUE(controller.CanRun(BoxCommand::InsertEmoji, false));

    controller.SetEditable(false);
    controller.KeyPressed(BoxKey::Period, ControlHeld);
    // A read-only box still opens the chooser, hence the third opening, but the pick then leaves
    // the text alone.
    EXPECT_EQ(box.Events().choosersOpened, 3);
    controller.EmojiChosen(u"x");
    EXPECT_EQ(controller.Text(), u"one\U0001F600 two");
    EXPECT_FALSE(controller.CanRun(BoxCommand::InsertEmoji, false));

    Box windows(EditControlProfile());
    EXPECT_FALSE(windows.Controller().KeyPressed(BoxKey::Period, ControlHeld));
    EXPECT_EQ(windows.Events().choosersOpened, 0);
}

// The selection is the primary selection: another window taking that takes it away, and a
// middle click inside it pastes nothing; outside it, the primary selection is asked for.
TEST(TextBoxKeys, TheSelectionGoesWithThePrimarySelection)
{
    for (const bool gtk : {true, false})
    {
        SCOPED_TRACE(gtk ? "GTK" : "edit control");
        Box box(gtk ? GtkTextViewProfile() : EditControlProfile());
        TextBox& controller = box.Controller();
        controller.SetText(u"one two");
        controller.Select(0, 3);
        // An x of 10 is place 1, inside the selection from 0 to 3. GTK's box asks for nothing
        // there, while the edit control's does.
        controller.MiddleClicked({Advance, 0});
        EXPECT_EQ(box.Events().asked.has_value(), !gtk);
        controller.MiddleClicked({5 * Advance, 0});
        // An assertion that ends the test, since the next line reads through the optional. For the
        // edit control a request was already there, so it is the place, 5, that shows the second
        // click was answered.
        ASSERT_TRUE(box.Events().asked);
        EXPECT_EQ(box.Events().asked->second.at, 5u);
        controller.PrimarySelectionTaken();
        EXPECT_EQ(controller.Selection().Empty(), gtk);
        // The caret stays at 3 in both boxes: neither the clicks nor losing the primary selection
        // moves it.
        EXPECT_EQ(controller.Selection().Caret().index, 3u);
    }
}

TEST(TextBoxKeys, TypingHidesThePointerWhereTheProfileSaysSo)
{
    for (const bool gtk : {true, false})
    {
        Box box(gtk ? GtkTextViewProfile() : EditControlProfile());
        box.Controller().Type(u"x");
        box.Controller().KeyPressed(BoxKey::Left, NoModifiers);
        box.Controller().SetWantReturns(true);
        box.Controller().KeyPressed(BoxKey::Enter, NoModifiers);
        // Three inputs give a count of two under GTK's profile, so not every key press hides the
        // pointer.
        EXPECT_EQ(box.Events().pointerHidden, gtk ? 2 : 0);
        box.Controller().SetEditable(false);
        box.Controller().Type(u"x");
        // Typing into a read-only box adds nothing to the count.
        EXPECT_EQ(box.Events().pointerHidden, gtk ? 2 : 0);
    }
}

// GTK's view: a whole period after a key, a third after the focus comes, then a third off and two
// thirds on; on for good once the timeout has passed.
TEST(CaretBlink, BlinksInGtksRhythm)
{
    // A period of 1200 milliseconds and a timeout of 10 seconds. The delays returned are in
    // milliseconds, while the times given to Turn are in microseconds: a delay of 1200 is followed
    // by a turn at 1'200'000.
    const CaretBlink::Settings settings{true, 1200, 10};
    CaretBlink blink;
    EXPECT_EQ(blink.Restart(settings, true, CaretBlink::Cause::Key, 0), 1200);
    // Off for a third of the period, 1200 / 3 = 400, then on for the other 800.
    EXPECT_EQ(blink.Turn(1'200'000), 400);
    EXPECT_FALSE(blink.Shown());
    EXPECT_EQ(blink.Turn(1'600'000), 800);
    EXPECT_TRUE(blink.Shown());
    EXPECT_EQ(blink.Restart(settings, true, CaretBlink::Cause::Focus, 0), 400);
    // Eleven seconds after the restart at 0 is past the timeout, so no further turn is asked for
    // and the caret is left shown.
    EXPECT_EQ(blink.Turn(11'000'000), std::nullopt);
    EXPECT_TRUE(blink.Shown());
    EXPECT_EQ(blink.Restart(settings, false, CaretBlink::Cause::Key, 0), std::nullopt);
}

} // namespace
