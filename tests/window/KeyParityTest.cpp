// Key for key like the platform's own box. Each chord a user presses in either box is pressed
// on the real window and on the platform's own box in a plain window of its own (the edit
// control on Windows, the text view on GTK), from the same text, selection and clipboard; both
// must end with the same text, selection, focus and clipboard. Where the platform's box is not
// the oracle, the row says what holds instead: Tab moves the focus between the boxes, and the
// upper box has an undo history that GTK 3's text view lacks. Line breaks are CR LF in our
// boxes, so GTK's LF for Enter counts as CR LF.

#include "Unit1.h"
#include "WindowDriver.h"
#include "conversion/HexEscape.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <thread>
#include <variant>

namespace
{

struct Press
{
    Key key;
    Modifiers modifiers{};
};
using Spot = WindowDriver::PointerSpot;
using Where = Spot::Where;
using Action = WindowDriver::PointerStep::Action;
// What the pointer does, begun long enough after the last click that it starts a count of
// clicks of its own.
struct Pointer
{
    std::vector<WindowDriver::PointerStep> steps;
};
Pointer DoubleClick(int index, Where where = Where::FirstHalf)
{
    return {{{Action::DoubleClick, {index, where}}}};
}
using Step = std::variant<Press, std::u16string, Pointer>;

enum class Box
{
    Upper,
    Lower,
};

enum class Focus
{
    ThisBox,
    OtherBox,
    Elsewhere,
};

struct Outcome
{
    std::u16string text;
    int selStart = 0;
    int selLength = 0;
    Focus focus = Focus::ThisBox;
    std::string clipboard;

    bool operator==(const Outcome&) const = default;
};

// Line breaks written out, so that each outcome stays on one line.
std::string Visible(std::string_view text)
{
    std::string shown;
    for (const char c : text)
        shown += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    return shown;
}

void PrintTo(const Outcome& outcome, std::ostream* out)
{
    *out << "text \"" << Visible(TextToUtf8(outcome.text)) << "\", selection " << outcome.selStart
         << "+" << outcome.selLength << ", focus "
         << (outcome.focus == Focus::ThisBox    ? "here"
             : outcome.focus == Focus::OtherBox ? "other box"
                                                : "elsewhere")
         << ", clipboard \"" << Visible(outcome.clipboard) << "\"";
}

// Three lines whose first and last are alike, so that moves between them keep their column
// whatever the font.
const std::u16string UpperText = u"one two\r\nthree four\r\none two";
// The upper text whose escapes stand in the lower box: one row of 20 characters.
const std::u16string UpperForLower = u"ab cd";
const std::u16string LowerText = u"\\x61\\x62\\x20\\x63\\x64";
const std::string ClipboardText = "clip\r\nboard";

struct Row
{
    std::string name;
    Box box;
    int selStart;
    int selLength;
    std::vector<Step> steps;
    // What holds instead of the platform's box, on every platform or only where the platform's
    // box has no undo history.
    std::optional<Outcome> specified = std::nullopt;
    std::optional<Outcome> withoutStockUndo = std::nullopt;
    // The text comes from the clipboard's owner, another program, after the key.
    bool pastes = false;
    // What the upper box holds as the row starts.
    std::u16string upperText = UpperText;
};

Press Chord(Key key, Modifiers modifiers = {})
{
    return {key, modifiers};
}

constexpr Modifiers Shift{.shift = true};
constexpr Modifiers Control{.control = true};
constexpr Modifiers Alt{.alt = true};
constexpr Modifiers ControlShift{.shift = true, .control = true};

std::vector<Row> Rows()
{
    std::vector<Row> rows = {
        {"Enter", Box::Upper, 11, 0, {Chord(Key::Enter)}},
        {"Shift+Enter", Box::Upper, 11, 0, {Chord(Key::Enter, Shift)}},
        {"Ctrl+Enter", Box::Upper, 11, 0, {Chord(Key::Enter, Control)}},
        {"Alt+Enter", Box::Upper, 11, 0, {Chord(Key::Enter, Alt)}},
        {"keypad Enter", Box::Upper, 11, 0, {Chord(Key::KeypadEnter)}},
        {"Escape", Box::Upper, 11, 0, {Chord(Key::Escape)}},
        {"Backspace", Box::Upper, 11, 0, {Chord(Key::Backspace)}},
        {"Ctrl+Backspace", Box::Upper, 11, 0, {Chord(Key::Backspace, Control)}},
        {"Delete", Box::Upper, 11, 0, {Chord(Key::Delete)}},
        {"Ctrl+Delete", Box::Upper, 11, 0, {Chord(Key::Delete, Control)}},
        {"Shift+Insert pastes",
         Box::Upper,
         11,
         0,
         {Chord(Key::Insert, Shift)},
         std::nullopt,
         std::nullopt,
         true},
        {"Ctrl+Insert copies", Box::Upper, 9, 5, {Chord(Key::Insert, Control)}},
        {"Shift+Delete cuts", Box::Upper, 9, 5, {Chord(Key::Delete, Shift)}},
        {"Shift+Delete with nothing selected", Box::Upper, 11, 0, {Chord(Key::Delete, Shift)}},
        {"typing over a selection", Box::Upper, 9, 5, {u"x"}},
        {"Ctrl+Z",
         Box::Upper,
         11,
         0,
         {u"x", Chord(Key::Z, Control)},
         std::nullopt,
         Outcome{UpperText, 11, 0, Focus::ThisBox, ClipboardText}},
        {"Ctrl+Y after Ctrl+Z",
         Box::Upper,
         11,
         0,
         {u"x", Chord(Key::Z, Control), Chord(Key::Y, Control)},
         std::nullopt,
         Outcome{u"one two\r\nthxree four\r\none two", 12, 0, Focus::ThisBox, ClipboardText}},
        {"Ctrl+Shift+Z after Ctrl+Z",
         Box::Upper,
         11,
         0,
         {u"x", Chord(Key::Z, Control), Chord(Key::Z, ControlShift)},
         std::nullopt,
         Outcome{u"one two\r\nthxree four\r\none two", 12, 0, Focus::ThisBox, ClipboardText}},
        {"double-click on a word", Box::Upper, 0, 0, {DoubleClick(10)}},
        {"Tab",
         Box::Upper,
         11,
         0,
         {Chord(Key::Tab)},
         Outcome{UpperText, 11, 0, Focus::OtherBox, ClipboardText}},
        {"Shift+Tab",
         Box::Upper,
         11,
         0,
         {Chord(Key::Tab, Shift)},
         Outcome{UpperText, 11, 0, Focus::OtherBox, ClipboardText}},

        {"Enter", Box::Lower, 6, 0, {Chord(Key::Enter)}},
        {"Escape", Box::Lower, 6, 0, {Chord(Key::Escape)}},
        {"typing", Box::Lower, 6, 0, {u"x"}},
        {"Backspace", Box::Lower, 6, 0, {Chord(Key::Backspace)}},
        {"Ctrl+Backspace", Box::Lower, 6, 0, {Chord(Key::Backspace, Control)}},
        {"Delete", Box::Lower, 6, 0, {Chord(Key::Delete)}},
        {"Ctrl+Delete", Box::Lower, 6, 0, {Chord(Key::Delete, Control)}},
        {"Shift+Insert", Box::Lower, 6, 0, {Chord(Key::Insert, Shift)}},
        {"Ctrl+Insert copies", Box::Lower, 4, 4, {Chord(Key::Insert, Control)}},
        {"Shift+Delete", Box::Lower, 4, 4, {Chord(Key::Delete, Shift)}},
        {"Ctrl+Z", Box::Lower, 6, 0, {Chord(Key::Z, Control)}},
        {"Ctrl+Y", Box::Lower, 6, 0, {Chord(Key::Y, Control)}},
        {"double-click", Box::Lower, 0, 0, {DoubleClick(5)}},
        {"Tab",
         Box::Lower,
         6,
         0,
         {Chord(Key::Tab)},
         Outcome{LowerText, 6, 0, Focus::OtherBox, ClipboardText}},
        {"Shift+Tab",
         Box::Lower,
         6,
         0,
         {Chord(Key::Tab, Shift)},
         Outcome{LowerText, 6, 0, Focus::OtherBox, ClipboardText}},
    };
    // The pointer's gestures, and the keys at the text's edges.
    const std::u16string wrapping =
        u"a long line of words that goes on well past the width of the box so that it wraps "
        u"after a space, and then goes on again for another row or two of words";
    const std::u16string emptyLine = u"one\r\n\r\ntwo";
    std::u16string longText;
    for (int line = 0; line < 60; ++line)
        longText += u"line " + std::u16string(1, static_cast<char16_t>(u'a' + line % 26)) + u"\r\n";
    const std::vector<Row> gestures = {
        {"a click below the last row",
         Box::Upper,
         0,
         0,
         {Pointer{{{Action::Click, {0, Where::BelowText}}}}}},
        {"a triple click", Box::Upper, 0, 0, {Pointer{{{Action::TripleClick, {10}}}}}},
        {"a triple click, then a drag to the last row",
         Box::Upper,
         0,
         0,
         {Pointer{{{Action::DoubleClick, {10}},
                   {Action::Press, {10}},
                   {Action::Move, {14}},
                   {Action::Move, {23}},
                   {Action::Release, {23}}}}}},
        {"a double click, then a drag",
         Box::Upper,
         0,
         0,
         {Pointer{{{Action::Click, {1}},
                   {Action::Press, {1}},
                   {Action::Move, {5}},
                   {Action::Move, {12}},
                   {Action::Release, {12}}}}}},
        {"Shift+click before a double-clicked word",
         Box::Upper,
         0,
         0,
         {DoubleClick(10), Pointer{{{Action::ShiftClick, {1}}}}}},
        {"Shift+click before a selection",
         Box::Upper,
         9,
         3,
         {Pointer{{{Action::ShiftClick, {1}}}}}},
        {"double-click the second half of a word's last letter",
         Box::Upper,
         0,
         0,
         {DoubleClick(2, Where::SecondHalf)}},
        {"double-click right of a line's end",
         Box::Upper,
         0,
         0,
         {DoubleClick(0, Where::PastRowEnd)}},
        {"double-click an empty line",
         Box::Upper,
         0,
         0,
         {DoubleClick(5)},
         std::nullopt,
         std::nullopt,
         false,
         emptyLine},
        {"a click past the end of a wrapped row, then typing",
         Box::Upper,
         0,
         0,
         {Pointer{{{Action::Click, {0, Where::PastRowEnd}}}}, u"Q"},
         std::nullopt,
         std::nullopt,
         false,
         wrapping},
        {"End on a wrapped row, then typing",
         Box::Upper,
         0,
         0,
         {Chord(Key::End), u"Q"},
         std::nullopt,
         std::nullopt,
         false,
         wrapping},
        {"Page Down from the top of a long text",
         Box::Upper,
         2,
         0,
         {Chord(Key::PageDown)},
         std::nullopt,
         std::nullopt,
         false,
         longText},
        {"Page Down twice, then Page Up",
         Box::Upper,
         2,
         0,
         {Chord(Key::PageDown), Chord(Key::PageDown), Chord(Key::PageUp)},
         std::nullopt,
         std::nullopt,
         false,
         longText},
        {"Shift+Page Down",
         Box::Upper,
         2,
         0,
         {Chord(Key::PageDown, Shift)},
         std::nullopt,
         std::nullopt,
         false,
         longText},
        {"Backspace twice, typing, then Ctrl+Z",
         Box::Upper,
         14,
         0,
         {Chord(Key::Backspace), Chord(Key::Backspace), u"z", Chord(Key::Z, Control)},
         std::nullopt,
         Outcome{u"one two\r\nthr four\r\none two", 12, 0, Focus::ThisBox, ClipboardText}},
        {"typing, Enter and typing, then Ctrl+Z",
         Box::Upper,
         14,
         0,
         {u"ab", Chord(Key::Enter), u"cd", Chord(Key::Z, Control)},
         std::nullopt,
         Outcome{u"one two\r\nthreeab\r\n four\r\none two", 18, 0, Focus::ThisBox, ClipboardText}},
        {"Down on the last row", Box::Upper, 23, 0, {Chord(Key::Down)}},
        {"Shift+Down on the last row", Box::Upper, 23, 0, {Chord(Key::Down, Shift)}},
        {"Up on the first row", Box::Upper, 3, 0, {Chord(Key::Up)}},
        {"Shift+Up on the first row", Box::Upper, 3, 0, {Chord(Key::Up, Shift)}},
        {"Ctrl+A, then Shift+Right",
         Box::Upper,
         3,
         0,
         {Chord(Key::A, Control), Chord(Key::Right, Shift)}},
        {"a double click in the escapes, then a drag",
         Box::Lower,
         0,
         0,
         {Pointer{{{Action::Click, {5}},
                   {Action::Press, {5}},
                   {Action::Move, {9}},
                   {Action::Move, {13}},
                   {Action::Release, {13}}}}}},
    };
    rows.insert(rows.end(), gestures.begin(), gestures.end());
    // Which characters end a row, as Down and End from the first row find it.
    const std::pair<const char*, std::u16string> lineBreaks[] = {
        {"CR", u"\r"},
        {"LF", u"\n"},
        {"CR LF", u"\r\n"},
        {"CR CR LF", u"\r\r\n"},
        {"VT", u"\v"},
        {"FF", u"\f"},
        {"NEL", u"\u0085"},
        {"line separator", u"\u2028"},
        {"paragraph separator", u"\u2029"}};
    for (const auto& [name, lineBreak] : lineBreaks)
        rows.push_back({std::string("Down and End after ") + name,
                        Box::Upper,
                        0,
                        0,
                        {Chord(Key::Down), Chord(Key::End)},
                        std::nullopt,
                        std::nullopt,
                        false,
                        u"ab" + lineBreak + u"cd\r\nef"});
    // The caret keys, alone and with Shift, in both boxes.
    const std::pair<const char*, Press> moves[] = {
        {"Home", Chord(Key::Home)},
        {"End", Chord(Key::End)},
        {"Ctrl+Home", Chord(Key::Home, Control)},
        {"Ctrl+End", Chord(Key::End, Control)},
        {"Page Up", Chord(Key::PageUp)},
        {"Page Down", Chord(Key::PageDown)},
        {"Ctrl+Left", Chord(Key::Left, Control)},
        {"Ctrl+Right", Chord(Key::Right, Control)},
    };
    for (const Box box : {Box::Upper, Box::Lower})
        for (const auto& [name, move] : moves)
            for (const bool shift : {false, true})
            {
                Press chord = move;
                chord.modifiers.shift = shift;
                rows.push_back({std::string(name) + (shift ? " with Shift" : ""),
                                box,
                                box == Box::Upper ? 11 : 6,
                                0,
                                {chord}});
            }
    return rows;
}

// Text in every script, as the user moves and deletes in it: the arrows go by what is drawn,
// a character with its marks or an emoji sequence whole, and Backspace takes back what the
// script takes back.
std::vector<Row> ScriptRows()
{
    const std::pair<const char*, std::u16string> samples[] = {
        {"Arabic", u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"},
        {"Hebrew", u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"},
        {"Latin with Hebrew", u"abc \u05E9\u05DC\u05D5\u05DD def"},
        {"Devanagari",
         u"\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E"},
        {"Thai", u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E0A\u0E32\u0E27\u0E42\u0E25\u0E01"},
        {"combining marks", u"e\u0301a\u0308o\u0323\u0302 n\u0303"},
        {"emoji sequences", u"\U0001F44D\U0001F3FD\U0001F468\u200D\U0001F469\u200D\U0001F467"
                            u"\U0001F1EF\U0001F1F5x"},
    };
    std::vector<Row> rows;
    for (const auto& sample : samples)
    {
        // Named, not bound, for the lambda below to take.
        const std::string script = sample.first;
        const std::u16string& text = sample.second;
        const bool pairs = std::any_of(text.begin(), text.end(),
                                       [](char16_t c) { return c >= 0xD800 && c <= 0xDFFF; });
        if (pairs && !WindowDriver::StockBox::KeepsSurrogatePairs)
            continue;
        const int end = static_cast<int>(text.size());
        const auto add = [&](const char* what, int caret, std::vector<Step> steps)
        {
            rows.push_back({std::string(script) + ": " + what, Box::Upper, caret, 0,
                            std::move(steps), std::nullopt, std::nullopt, false, text});
        };
        add("Right three times from the start", 0,
            {Chord(Key::Right), Chord(Key::Right), Chord(Key::Right)});
        add("Left three times from the end", end,
            {Chord(Key::Left), Chord(Key::Left), Chord(Key::Left)});
        add("Shift+Right twice from the start", 0,
            {Chord(Key::Right, Shift), Chord(Key::Right, Shift)});
        add("Backspace twice at the end", end, {Chord(Key::Backspace), Chord(Key::Backspace)});
        add("Delete twice at the start", 0, {Chord(Key::Delete), Chord(Key::Delete)});
        add("Ctrl+Right from the start", 0, {Chord(Key::Right, Control)});
        add("Ctrl+Backspace at the end", end, {Chord(Key::Backspace, Control)});
        add("double-click on the first word", 0, {DoubleClick(1)});
    }
    return rows;
}

// GTK's text view makes LF for Enter; where it did, our boxes make CR LF.
Outcome WithCrLfBreaks(Outcome outcome)
{
    std::u16string text;
    int start = outcome.selStart;
    int end = outcome.selStart + outcome.selLength;
    for (std::size_t i = 0; i < outcome.text.size(); ++i)
    {
        if (outcome.text[i] == u'\n' && (i == 0 || outcome.text[i - 1] != u'\r'))
        {
            text += u'\r';
            const int at = static_cast<int>(i);
            start += start > at ? 1 : 0;
            end += end > at ? 1 : 0;
        }
        text += outcome.text[i];
    }
    outcome.text = std::move(text);
    outcome.selStart = start;
    outcome.selLength = end - start;
    return outcome;
}

class KeyParity : public testing::Test
{
protected:
    void SetUp() override
    {
        form = TForm::Create<TForm1>(nullptr);
        WindowDriver::Activate(*form);
        // Once the window is shown, when its boxes have their sizes to copy.
        upperStock = std::make_unique<WindowDriver::StockBox>(*form->Memo1);
        lowerStock = std::make_unique<WindowDriver::StockBox>(*form->Memo2);
    }

    TMemo& BoxOf(Box box) { return box == Box::Upper ? *form->Memo1 : *form->Memo2; }

    // The row's steps on a box with the clipboard as the row starts, and the wait for what a
    // paste brings.
    static void
    Perform(const Row& row,
            const std::function<void(const std::vector<WindowDriver::PointerStep>&)>& gesture,
            const std::function<std::u16string()>& text)
    {
        WindowDriver::SetClipboard(ClipboardText);
        for (const Step& step : row.steps)
        {
            if (const auto* press = std::get_if<Press>(&step))
                WindowDriver::PressKey(press->key, press->modifiers);
            else if (const auto* typed = std::get_if<std::u16string>(&step))
                WindowDriver::Type(*typed);
            else
            {
                // Long enough after the last click, on either window, that the two clicks
                // count as a double click of their own.
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
                gesture(std::get<Pointer>(step).steps);
            }
        }
        if (row.pastes)
            WindowDriver::SettleUntil([&] { return text() != row.upperText; });
    }

    Outcome OnOurWindow(const Row& row)
    {
        // Set as a whole, which leaves no undo history behind.
        WindowDriver::SetTextAsAssistiveTool(*form->Memo1,
                                             row.box == Box::Upper ? row.upperText : UpperForLower);
        WindowDriver::Activate(*form);
        TMemo& box = BoxOf(row.box);
        TMemo& other = BoxOf(row.box == Box::Upper ? Box::Lower : Box::Upper);
        box.SetFocus();
        box.SetSelection(row.selStart, row.selLength);
        Perform(
            row, [&](const auto& steps) { WindowDriver::Gesture(box, steps); },
            [&] { return box.Text(); });
        EXPECT_EQ(form->Memo2->Text(), BytesToHexEscapes(TextToUtf8(form->Memo1->Text())));
        return {box.Text(), box.SelStart(), box.SelLength(),
                box.Focused()     ? Focus::ThisBox
                : other.Focused() ? Focus::OtherBox
                                  : Focus::Elsewhere,
                WindowDriver::Clipboard()};
    }

    Outcome OnTheStockBox(const Row& row)
    {
        WindowDriver::StockBox& stock = row.box == Box::Upper ? *upperStock : *lowerStock;
        stock.SetText(row.box == Box::Upper ? row.upperText : LowerText);
        stock.Activate();
        stock.SetSelection(row.selStart, row.selLength);
        Perform(
            row, [&](const auto& steps) { stock.Gesture(steps); }, [&] { return stock.Text(); });
        const Outcome outcome{stock.Text(), stock.SelStart(), stock.SelLength(),
                              stock.Focused() ? Focus::ThisBox : Focus::Elsewhere,
                              WindowDriver::Clipboard()};
        // A text the box left as the row set it holds no line break the box typed.
        const bool typed = outcome.text != (row.box == Box::Upper ? row.upperText : LowerText);
        return typed ? WithCrLfBreaks(outcome) : outcome;
    }

    std::unique_ptr<TForm1> form;
    std::unique_ptr<WindowDriver::StockBox> upperStock;
    std::unique_ptr<WindowDriver::StockBox> lowerStock;
};

TEST_F(KeyParity, EveryChordDoesWhatThePlatformsOwnBoxDoes)
{
    for (const Row& row : Rows())
    {
        SCOPED_TRACE((row.box == Box::Upper ? "upper box, " : "lower box, ") + row.name);
        const Outcome ours = OnOurWindow(row);
        const std::optional<Outcome> instead =
            row.specified
                ? row.specified
                : (!WindowDriver::StockBox::HasUndo ? row.withoutStockUndo : std::nullopt);
        if (instead)
            EXPECT_EQ(ours, *instead);
        else
            EXPECT_EQ(ours, OnTheStockBox(row));
    }
}

TEST_F(KeyParity, EveryScriptMovesAndDeletesAsInThePlatformsOwnBox)
{
    for (const Row& row : ScriptRows())
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OnOurWindow(row), OnTheStockBox(row));
    }
}

} // namespace
