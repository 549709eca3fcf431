// The main window as a user meets it, driven with real keys and the real clipboard.

#include "FailingAllocations.h"
#include "Unit1.h"
#include "WindowDriver.h"
#include "conversion/HexEscape.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <new>

namespace
{

const std::u16string InitialText = u"你好\r\n";
const std::u16string InitialEscapes = u"\\xE4\\xBD\\xA0\\xE5\\xA5\\xBD\\x0D\\x0A";

std::u16string EscapesOf(const std::u16string& text)
{
    return BytesToHexEscapes(TextToUtf8(text));
}

class MainWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        form = TForm::Create<TForm1>(nullptr);
        WindowDriver::Activate(*form);
    }

    void ClearMemo1()
    {
        WindowDriver::PressKey(Key::A, {.control = true});
        WindowDriver::PressKey(Key::Delete);
    }

    TMemo& Memo1() { return *form->Memo1; }
    TMemo& Memo2() { return *form->Memo2; }

    std::unique_ptr<TForm1> form;
};

TEST_F(MainWindow, StartsWithTheInitialLineEscapedAndTheCaretAtItsEnd)
{
    EXPECT_EQ(form->Caption(), u"Kelvorn");
    EXPECT_EQ(Memo1().Text(), InitialText);
    EXPECT_EQ(Memo2().Text(), InitialEscapes);
    EXPECT_TRUE(Memo1().Focused());
    EXPECT_EQ(Memo1().SelStart(), 4);
    EXPECT_EQ(Memo1().SelLength(), 0);
}

TEST_F(MainWindow, TypingAtTheEndAppendsItsBytes)
{
    WindowDriver::Type(u"A");
    EXPECT_EQ(Memo1().Text(), InitialText + u"A");
    EXPECT_EQ(Memo2().Text(), InitialEscapes + u"\\x41");

    WindowDriver::Type(u"é😀");
    EXPECT_EQ(Memo2().Text(), InitialEscapes + u"\\x41\\xC3\\xA9\\xF0\\x9F\\x98\\x80");
}

TEST_F(MainWindow, DeletingEverythingEmptiesTheLowerBox)
{
    ClearMemo1();
    EXPECT_EQ(Memo1().Text(), u"");
    EXPECT_EQ(Memo2().Text(), u"");
}

TEST_F(MainWindow, EnterInsertsCrLf)
{
    ClearMemo1();
    WindowDriver::PressKey(Key::Enter);
    EXPECT_EQ(Memo1().Text(), u"\r\n");
    EXPECT_EQ(Memo2().Text(), u"\\x0D\\x0A");
}

TEST_F(MainWindow, BackspaceAfterALineBreakRemovesCrAndLf)
{
    WindowDriver::PressKey(Key::Backspace);
    EXPECT_EQ(Memo1().Text(), u"你好");
    EXPECT_EQ(Memo2().Text(), u"\\xE4\\xBD\\xA0\\xE5\\xA5\\xBD");
}

// A character outside the Basic Multilingual Plane is two code units, but one character to the
// caret and to the delete keys: no key leaves half of it behind.
TEST_F(MainWindow, CaretAndDeleteKeysTakeASurrogatePairWhole)
{
    // Typed, it goes in whole, one change, never half a character in the box; or, where it comes
    // a half at a time, each half as it comes, as the edit control takes them.
    int changes = 0;
    Memo1().OnChange = [&](TObject* Sender)
    {
        ++changes;
        EXPECT_EQ(Memo1().Text().find(u'\xFFFD'), std::u16string::npos);
        form->Memo1Change(Sender);
    };
    WindowDriver::Type(u"😀");
    EXPECT_EQ(changes, WindowDriver::PairsComeHalfAtATime ? 2 : 1);
    EXPECT_EQ(Memo2().Text(), InitialEscapes + u"\\xF0\\x9F\\x98\\x80");
    WindowDriver::PressKey(Key::Backspace);
    EXPECT_EQ(Memo1().Text(), InitialText);

    WindowDriver::Type(u"😀");
    WindowDriver::PressKey(Key::Left);
    EXPECT_EQ(Memo1().SelStart(), 4);
    WindowDriver::PressKey(Key::Delete);
    EXPECT_EQ(Memo1().Text(), InitialText);

    // With nothing selected, Shift+Delete deletes backwards on Windows and cuts nothing
    // elsewhere: the pair goes whole or stays whole, and nothing goes to the clipboard.
    WindowDriver::SetClipboard("kept");
    WindowDriver::Type(u"😀");
    WindowDriver::PressKey(Key::Delete, {.shift = true});
    EXPECT_TRUE(Memo1().Text() == InitialText || Memo1().Text() == InitialText + u"😀");
    EXPECT_EQ(WindowDriver::Clipboard(), "kept");
    WindowDriver::SetTextAsAssistiveTool(Memo1(), InitialText);
    WindowDriver::PressKey(Key::End, {.control = true});

    WindowDriver::Type(u"😀");
    WindowDriver::PressKey(Key::Left, {.shift = true});
    EXPECT_EQ(Memo1().SelLength(), 2);
    WindowDriver::PressKey(Key::Right);

    // Typed before other text and undone, the pair goes whole.
    WindowDriver::PressKey(Key::Home, {.control = true});
    WindowDriver::Type(u"😀");
    WindowDriver::PressKey(Key::Z, {.control = true});
    EXPECT_EQ(Memo1().Text(), InitialText + u"😀");
    EXPECT_EQ(Memo2().Text(), InitialEscapes + u"\\xF0\\x9F\\x98\\x80");
}

// An empty line is a CR LF of its own; moving the caret over it, with or without Shift, never
// leaves the caret between its two halves, where typing would split the line break.
TEST_F(MainWindow, TheCaretNeverStandsInsideALineBreak)
{
    WindowDriver::PressKey(Key::Enter);
    WindowDriver::Type(u" ");
    for (const bool shift : {true, false})
    {
        WindowDriver::PressKey(Key::End, {.control = true});
        WindowDriver::PressKey(Key::Left, {.shift = shift});
        WindowDriver::PressKey(Key::Left, {.shift = shift});
        EXPECT_EQ(Memo1().SelStart(), 4) << shift;
        EXPECT_EQ(Memo1().SelLength(), shift ? 3 : 0) << shift;
        EXPECT_EQ(WindowDriver::TakeToolkitComplaints(), "") << shift;
    }
    WindowDriver::Type(u"a");
    EXPECT_EQ(Memo1().Text(), InitialText + u"a\r\n ");
    WindowDriver::PressKey(Key::Backspace);
    WindowDriver::PressKey(Key::Right);
    EXPECT_EQ(Memo1().SelStart(), 6);
    WindowDriver::Type(u"b");
    EXPECT_EQ(Memo1().Text(), InitialText + u"\r\nb ");
    // Nor where a program puts it between a CR and its LF, as the middle of a text in lines
    // may fall: typed there, a character goes beside the pair, and drawing the caret troubles
    // nothing.
    Memo1().SetSelection(3, 0);
    WindowDriver::Type(u"c");
    EXPECT_NE(Memo1().Text().find(u"\r\n"), std::u16string::npos);
    EXPECT_EQ(Memo1().Text().find(u"\rc"), std::u16string::npos);
    EXPECT_EQ(WindowDriver::TakeToolkitComplaints(), "");
}

TEST_F(MainWindow, PastedLineBreaksStayAsTheyWere)
{
    WindowDriver::SetClipboard("a\nb\rc\r\n");
    WindowDriver::PressKey(Key::V, {.control = true});
    ASSERT_TRUE(WindowDriver::SettleUntil([&] { return Memo1().Text() != InitialText; }));
    EXPECT_EQ(Memo1().Text(), InitialText + u"a\nb\rc\r\n");
    EXPECT_EQ(Memo2().Text(), InitialEscapes + u"\\x61\\x0A\\x62\\x0D\\x63\\x0D\\x0A");
}

// The box's own menu pastes what Ctrl+V pastes, byte for byte.
TEST_F(MainWindow, PasteFromTheBoxsMenuKeepsEveryByte)
{
    const std::u16string pasted = u"menu\r\nb\nc\r\U0001F600";
    WindowDriver::SetClipboard(TextToUtf8(pasted));
    WindowDriver::ChooseFromNextMenu("Paste");
    WindowDriver::PressKey(Key::F10, {.shift = true});
    ASSERT_TRUE(WindowDriver::SettleUntil([&] { return Memo1().Text() != InitialText; }));
    EXPECT_EQ(Memo1().Text(), InitialText + pasted);
    EXPECT_EQ(Memo2().Text(), EscapesOf(InitialText + pasted));
}

// Older programs offer 8-bit text only; it is read in the code page it was written in.
TEST_F(MainWindow, EightBitTextFromOlderProgramsPastesAsItWasWritten)
{
    WindowDriver::SetClipboard("L\xC3\xA9 \xC2\xA3\r\n\xC3\xBF",
                               WindowDriver::ClipboardForm::Latin1);
    WindowDriver::PressKey(Key::V, {.control = true});
    ASSERT_TRUE(WindowDriver::SettleUntil([&] { return Memo1().Text() != InitialText; }));
    EXPECT_EQ(Memo1().Text(), InitialText + u"Lé £\r\nÿ");
    EXPECT_EQ(Memo2().Text(),
              InitialEscapes + u"\\x4C\\xC3\\xA9\\x20\\xC2\\xA3\\x0D\\x0A\\xC3\\xBF");
}

// Screen readers and other tools write the box without keys; the lower box follows all the
// same, byte for byte.
TEST_F(MainWindow, AssistiveToolsWritingTheUpperBoxKeepTheBoxesInStep)
{
    WindowDriver::SetTextAsAssistiveTool(Memo1(), u"a\r\nb\nc😀");
    EXPECT_EQ(Memo1().Text(), u"a\r\nb\nc😀");
    EXPECT_EQ(Memo2().Text(), EscapesOf(u"a\r\nb\nc😀"));

    WindowDriver::InsertTextAsAssistiveTool(Memo1(), 1, u"\r\ré");
    EXPECT_EQ(Memo1().Text(), u"a\r\ré\r\nb\nc😀");
    EXPECT_EQ(Memo2().Text(), EscapesOf(u"a\r\ré\r\nb\nc😀"));
}

TEST_F(MainWindow, CutRefreshesAndPutsTheTextOnTheClipboard)
{
    WindowDriver::PressKey(Key::A, {.control = true});
    WindowDriver::PressKey(Key::X, {.control = true});
    EXPECT_EQ(Memo2().Text(), u"");
    EXPECT_EQ(WindowDriver::Clipboard(), "你好\r\n");
}

// Entering a box with Tab or Shift+Tab selects nothing: the caret stays where it was, so the
// next key does not replace the whole text.
TEST_F(MainWindow, TabMovesTheFocusSelectsNothingAndInsertsNothing)
{
    WindowDriver::PressKey(Key::Home, {.control = true});
    WindowDriver::PressKey(Key::Right);
    WindowDriver::PressKey(Key::Tab);
    EXPECT_TRUE(Memo2().Focused());
    EXPECT_EQ(Memo1().Text(), InitialText);
    EXPECT_EQ(Memo2().SelLength(), 0);

    for (const bool shift : {true, false})
    {
        WindowDriver::PressKey(Key::Tab, {.shift = shift});
        EXPECT_TRUE(Memo1().Focused()) << shift;
        EXPECT_EQ(Memo1().SelStart(), 1) << shift;
        EXPECT_EQ(Memo1().SelLength(), 0) << shift;
        EXPECT_EQ(Memo1().Text(), InitialText) << shift;
        WindowDriver::PressKey(Key::Tab);
        EXPECT_TRUE(Memo2().Focused()) << shift;
    }
    WindowDriver::PressKey(Key::Tab);
    WindowDriver::Type(u"x");
    EXPECT_EQ(Memo1().Text(), u"你x好\r\n");
}

TEST_F(MainWindow, EscapeInEitherBoxChangesNothingAndTheWindowStays)
{
    for (TMemo* box : {&Memo1(), &Memo2()})
    {
        box->SetFocus();
        WindowDriver::PressKey(Key::Escape);
        WindowDriver::Settle();
        EXPECT_TRUE(WindowDriver::IsShown(*form));
        EXPECT_TRUE(box->Focused());
        EXPECT_EQ(Memo1().Text(), InitialText);
        EXPECT_EQ(Memo2().Text(), InitialEscapes);
    }
}

// Enter with any modifier the platform's box turns into a line break is CR LF too.
TEST_F(MainWindow, EnterChordsInsertCrLf)
{
    const Modifiers chords[] = {{}, {.shift = true}, {.control = true}};
    for (const Key key : {Key::Enter, Key::KeypadEnter})
        for (const Modifiers chord : chords)
        {
            ClearMemo1();
            WindowDriver::PressKey(key, chord);
            EXPECT_EQ(Memo1().Text(), u"\r\n") << chord.shift << chord.control;
            EXPECT_EQ(Memo2().Text(), u"\\x0D\\x0A");
        }
}

TEST_F(MainWindow, TheLowerBoxCannotBeEditedButCanBeCopied)
{
    Memo2().SetFocus();
    WindowDriver::Type(u"x");
    WindowDriver::PressKey(Key::Enter);
    WindowDriver::PressKey(Key::Backspace);
    WindowDriver::SetClipboard("pasted");
    WindowDriver::PressKey(Key::V, {.control = true});
    WindowDriver::PressKey(Key::A, {.control = true});
    WindowDriver::PressKey(Key::X, {.control = true});
    EXPECT_EQ(Memo2().Text(), InitialEscapes);
    EXPECT_EQ(Memo1().Text(), InitialText);

    WindowDriver::PressKey(Key::A, {.control = true});
    WindowDriver::PressKey(Key::C, {.control = true});
    EXPECT_EQ(WindowDriver::Clipboard(), "\\xE4\\xBD\\xA0\\xE5\\xA5\\xBD\\x0D\\x0A");
}

TEST_F(MainWindow, TheLowerBoxSelectsWithKeysAndCopiesTheSelection)
{
    WindowDriver::PressKey(Key::Tab);
    WindowDriver::PressKey(Key::Home, {.control = true});
    for (int i = 0; i < 4; ++i)
        WindowDriver::PressKey(Key::Right, {.shift = true});
    EXPECT_EQ(Memo2().SelStart(), 0);
    EXPECT_EQ(Memo2().SelLength(), 4);
    WindowDriver::PressKey(Key::C, {.control = true});
    EXPECT_EQ(WindowDriver::Clipboard(), "\\xE4");

    // Right over a selection goes to its edge in one box and a step from the caret in the
    // other: from the row's start, four steps.
    WindowDriver::PressKey(Key::Home);
    for (int i = 0; i < 4; ++i)
        WindowDriver::PressKey(Key::Right);
    WindowDriver::PressKey(Key::End, {.shift = true});
    EXPECT_EQ(Memo2().SelStart(), 4);
    EXPECT_EQ(Memo2().SelLength(), static_cast<int>(InitialEscapes.size()) - 4);
    EXPECT_EQ(Memo1().Text(), InitialText);
}

// Shift+F10 and the menu key open the focused box's menu, which holds what the box can do.
TEST_F(MainWindow, EachBoxsMenuOpensFromTheKeyboard)
{
    const auto enabled = [](const std::vector<WindowDriver::MenuItemSeen>& items)
    {
        std::vector<std::string> labels;
        for (const auto& item : items)
            if (item.enabled)
                labels.push_back(item.label);
        return labels;
    };
    const auto has = [](const std::vector<std::string>& labels, const char* label)
    { return std::find(labels.begin(), labels.end(), label) != labels.end(); };

    WindowDriver::SetClipboard("pasted");
    std::vector<WindowDriver::MenuItemSeen> upperMenu;
    WindowDriver::CloseNextMenu(upperMenu);
    WindowDriver::PressKey(Key::F10, {.shift = true});
    ASSERT_TRUE(WindowDriver::SettleUntil([&] { return !upperMenu.empty(); }));
    EXPECT_TRUE(has(enabled(upperMenu), "Paste"));
    EXPECT_TRUE(has(enabled(upperMenu), "Select All"));

    WindowDriver::PressKey(Key::Tab);
    // Part of the text selected: the edit control offers Select All only while something is
    // left out.
    WindowDriver::PressKey(Key::Home, {.control = true});
    WindowDriver::PressKey(Key::Right, {.shift = true});
    std::vector<WindowDriver::MenuItemSeen> lowerMenu;
    WindowDriver::CloseNextMenu(lowerMenu);
    WindowDriver::PressKey(Key::Menu);
    ASSERT_TRUE(WindowDriver::SettleUntil([&] { return !lowerMenu.empty(); }));
    EXPECT_EQ(enabled(lowerMenu), (std::vector<std::string>{"Copy", "Select All"}));
    // The focus comes back to the box once the menu has let go of the keyboard.
    EXPECT_TRUE(WindowDriver::SettleUntil([&] { return Memo2().Focused(); }));
    EXPECT_EQ(Memo1().Text(), InitialText);
}

TEST_F(MainWindow, AnUnchangedResultLeavesTheLowerBoxsSelectionAlone)
{
    WindowDriver::Type(u"A");
    Memo2().SetSelection(4, 8);

    // The upper text written over with itself: a deletion and an insertion, one edit. (Not by
    // selecting in the upper box: on GTK a selection in one box takes the other's away.)
    WindowDriver::SetTextAsAssistiveTool(Memo1(), InitialText + u"A");

    EXPECT_EQ(Memo1().Text(), InitialText + u"A");
    EXPECT_EQ(Memo2().SelStart(), 4);
    EXPECT_EQ(Memo2().SelLength(), 8);
}

// The lower box scrolled to its end follows the escapes of what is typed at the end of the
// upper box; scrolled anywhere else, it keeps its place. (The edit control would go back to the
// start on each new text, GTK's view keep its place: neither shows what was typed.)
TEST_F(MainWindow, TheLowerBoxScrolledToItsEndStaysThereAsTheEscapesGrow)
{
    WindowDriver::SetClipboard(std::string(600, 'a'));
    WindowDriver::PressKey(Key::V, {.control = true});
    ASSERT_TRUE(WindowDriver::SettleUntil([&] { return Memo1().Text().size() > 600; }));
    const auto lastInSight = [&]
    {
        const int last = static_cast<int>(Memo2().Text().size()) - 1;
        return WindowDriver::CharacterInSight(Memo2(), last);
    };
    ASSERT_FALSE(lastInSight());

    WindowDriver::PressKey(Key::Tab);
    WindowDriver::PressKey(Key::End, {.control = true});
    ASSERT_TRUE(lastInSight());
    WindowDriver::PressKey(Key::Tab, {.shift = true});
    WindowDriver::Type(u"0123456789012345678901234567890123456789");
    EXPECT_TRUE(lastInSight());

    WindowDriver::PressKey(Key::Tab);
    WindowDriver::PressKey(Key::Home, {.control = true});
    WindowDriver::PressKey(Key::Tab, {.shift = true});
    WindowDriver::Type(u"0123456789012345678901234567890123456789");
    EXPECT_TRUE(WindowDriver::CharacterInSight(Memo2(), 0));
    EXPECT_FALSE(lastInSight());
}

TEST_F(MainWindow, UndoTakesBackTheLastEditButNotTheInitialLine)
{
    WindowDriver::Type(u"A");
    WindowDriver::PressKey(Key::Z, {.control = true});
    EXPECT_EQ(Memo1().Text(), InitialText);
    EXPECT_EQ(Memo2().Text(), InitialEscapes);

    // Again: redone on some platforms, nothing left to undo on others; never the initial line.
    WindowDriver::PressKey(Key::Z, {.control = true});
    EXPECT_TRUE(Memo1().Text().starts_with(InitialText));
}

TEST_F(MainWindow, AnExceptionInTheRefreshIsReportedAndTheWindowGoesOn)
{
    Memo1().OnChange = [](TObject*) { throw std::bad_alloc(); };
    WindowDriver::MessageBoxSeen seen;
    WindowDriver::CloseNextMessageBox(seen);
    WindowDriver::Type(u"A");

    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.errorIcon);
    EXPECT_EQ(seen.text, "Out of memory.");
    EXPECT_EQ(seen.title, Application->Title());
    EXPECT_EQ(Memo2().Text(), InitialEscapes);

    Memo1().OnChange = [this](TObject* Sender) { form->Memo1Change(Sender); };
    WindowDriver::Type(u"B");
    EXPECT_EQ(Memo2().Text(), InitialEscapes + u"\\x41\\x42");
}

// Whatever another program pastes, the lower box shows exactly what the upper box holds, and
// the upper box holds all the pasted text that a text box can hold.
TEST_F(MainWindow, HostilePastesKeepTheBoxesInStep)
{
    std::u16string controls;
    for (char16_t c = 1; c < 0xA0; c = c == 0x1F ? 0x7F : c + 1)
        controls += c;
    struct PasteCase
    {
        const char* name;
        std::string bytes;
        // The upper box's text after the paste, where it is the text itself.
        std::u16string held;
    };
    const auto Valid = [](const char* name, const std::u16string& text) {
        return PasteCase{name, TextToUtf8(text), text};
    };
    const PasteCase cases[] = {
        Valid("every C0 and C1 control", u"<" + controls + u">"),
        Valid("byte order mark, non-characters", u"\uFEFF \uFFFF \uFFFE \uFDD0 \U0010FFFF"),
        Valid("combining sequences", u"e\u0301 a\u0308\u0323 \u1100\u1161\u11A8"),
        Valid("right to left", u"\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 abc"),
        Valid("emoji sequences",
              u"\U0001F469\u200D\U0001F4BB \U0001F1EF\U0001F1F5 \U0001F44D\U0001F3FD"),
        // A text box holds no NUL: GTK takes U+FFFD for it, Windows ends the text there.
        {"NUL", std::string("before\0after", 12), u""},
        // Not UTF-8: the parts that are stay, the rest becomes U+FFFD.
        {"invalid UTF-8", "ok\xE4\xBD|\xFF\xC0\x80|end", u""},
    };
    for (const PasteCase& paste : cases)
    {
        ClearMemo1();
        WindowDriver::SetClipboard(paste.bytes);
        WindowDriver::PressKey(Key::V, {.control = true});
        ASSERT_TRUE(WindowDriver::SettleUntil([&] { return !Memo1().Text().empty(); }))
            << paste.name;
        const std::u16string upper = Memo1().Text();
        EXPECT_EQ(Memo2().Text(), EscapesOf(upper)) << paste.name;
        if (!paste.held.empty())
            EXPECT_EQ(upper, paste.held) << paste.name;
        else
            EXPECT_TRUE(upper.starts_with(paste.name[0] == 'N' ? u"before" : u"ok"))
                << paste.name << ": " << TextToUtf8(upper);
    }
    EXPECT_TRUE(Memo1().Text().ends_with(u"|end"));

    // An image on the clipboard: nothing to paste, and nothing changes.
    WindowDriver::SetClipboard("\x89PNG\r\n\x1A\n not really", WindowDriver::ClipboardForm::Image);
    const std::u16string before = Memo1().Text();
    WindowDriver::PressKey(Key::V, {.control = true});
    // The answer to a paste comes back from the other program: give it time to come.
    const auto asked = std::chrono::steady_clock::now();
    WindowDriver::SettleUntil(
        [&] { return std::chrono::steady_clock::now() - asked > std::chrono::milliseconds(500); });
    WindowDriver::Type(u"!");
    EXPECT_EQ(Memo1().Text(), before + u"!");
    EXPECT_EQ(Memo2().Text(), EscapesOf(before + u"!"));
}

TEST_F(MainWindow, ARefreshThatCannotAllocateLeavesTheLowerBoxAndReportsIt)
{
    // A paste large enough that the refresh's strings are the only allocations this size, in
    // words, as the upper box wraps one unbroken word slowly.
    std::string paste;
    while (paste.size() < 200'000)
        paste += "a word ";
    WindowDriver::SetClipboard(paste);
    WindowDriver::PressKey(Key::End, {.control = true});
    WindowDriver::PressKey(Key::V, {.control = true});
    ASSERT_TRUE(WindowDriver::SettleUntil([&] { return Memo1().Text() != InitialText; }));
    // The upper box's text grows its room as it is typed into, so that the next character
    // needs none and only the refresh runs out.
    WindowDriver::Type(u"b");
    WindowDriver::PressKey(Key::Backspace);
    const std::u16string before = Memo2().Text();
    ASSERT_EQ(before.size(), InitialEscapes.size() + 4 * paste.size());

    WindowDriver::MessageBoxSeen seen;
    {
        const FailingAllocations exhausted(100'000);
        const int failedBefore = FailingAllocations::Failures();
        WindowDriver::CloseNextMessageBox(seen);
        WindowDriver::Type(u"b");
        EXPECT_GT(FailingAllocations::Failures(), failedBefore);
    }
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.errorIcon);
    EXPECT_EQ(seen.text, "Out of memory.");
    EXPECT_EQ(Memo2().Text(), before);
    EXPECT_EQ(Memo1().Text(), InitialText + std::u16string(paste.begin(), paste.end()) + u"b");

    WindowDriver::Type(u"c");
    EXPECT_EQ(Memo2().Text(), before + u"\\x62\\x63");
}

// The paste goes into the upper box, and the refresh it runs cannot allocate the escapes: the
// paste is taken back whole, over a selection and at the caret, so that both boxes keep what
// they held, and it leaves nothing to undo.
TEST_F(MainWindow, APasteWhoseRefreshCannotAllocateIsTakenBackWhole)
{
    // The escapes take eight bytes for each of these, the upper box two or three: only the
    // refresh asks for blocks of a megabyte.
    std::string paste;
    while (paste.size() < 200'000)
        paste += "a word ";
    WindowDriver::SetClipboard(paste);
    struct Case
    {
        const char* name;
        int selStart;
        int selLength;
    };
    for (const Case& place : {Case{"over a selection", 0, 2}, Case{"at the caret", 4, 0}})
    {
        Memo1().SetSelection(place.selStart, place.selLength);
        WindowDriver::MessageBoxSeen seen;
        {
            const FailingAllocations exhausted(1'000'000);
            const int failedBefore = FailingAllocations::Failures();
            WindowDriver::CloseNextMessageBox(seen);
            WindowDriver::PressKey(Key::V, {.control = true});
            ASSERT_TRUE(WindowDriver::SettleUntil([&] { return seen.shown; })) << place.name;
            EXPECT_GT(FailingAllocations::Failures(), failedBefore) << place.name;
        }
        EXPECT_EQ(seen.text, "Out of memory.") << place.name;
        EXPECT_EQ(Memo1().Text(), InitialText) << place.name;
        EXPECT_EQ(Memo2().Text(), InitialEscapes) << place.name;
        EXPECT_EQ(Memo1().SelStart(), place.selStart) << place.name;
        EXPECT_EQ(Memo1().SelLength(), place.selLength) << place.name;
    }

    WindowDriver::Type(u"x");
    EXPECT_EQ(Memo2().Text(), EscapesOf(InitialText + u"x"));
    WindowDriver::PressKey(Key::Z, {.control = true});
    EXPECT_EQ(Memo1().Text(), InitialText);
    EXPECT_EQ(Memo2().Text(), InitialEscapes);
}

// A form of its own, with one box to take the focus, whose creation handler fails as the main
// window's would without memory.
class FormFailingAtCreation : public TForm
{
public:
    explicit FormFailingAtCreation(TComponent* Owner) : TForm(Owner)
    {
        Adopt(std::make_unique<TMemo>(this, *this));
        OnCreate = [](TObject*) { throw std::runtime_error("The creation failed."); };
    }
};

TEST(FormCreation, AnExceptionInTheCreationHandlerIsReportedAndTheWindowStillComesUp)
{
    WindowDriver::MessageBoxSeen seen;
    WindowDriver::CloseNextMessageBox(seen);
    const std::unique_ptr<FormFailingAtCreation> form =
        TForm::Create<FormFailingAtCreation>(nullptr);
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.errorIcon);
    EXPECT_EQ(seen.text, "The creation failed.");
    WindowDriver::Activate(*form);
}

} // namespace
