// The edit control's rules that a program's messages and styles reach, without a window: what
// typing takes, where a new text leaves the box, how rows end, tab stops, soft line breaks and a
// program's own rule of words, under the edit control's profile and, where the rule is new to
// both, GtkTextView's.

#include "SideBySidePlatform.h"
#include "text/TextBox.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Every character 10 wide, rows 80 wide, five rows in sight.
constexpr int Advance = 10;
constexpr int Width = 80;
constexpr int RowHeight = 10;
constexpr int Height = 5 * RowHeight;

// Characters side by side; the clipboard kept here, and a paste made from it at once.
class SideBySide final : public SideBySidePlatform
{
public:
    using SideBySidePlatform::SideBySidePlatform;

    void PutOnClipboard(Clipboard, std::u16string_view text) override { clipboard = text; }
    void RequestClipboardText(Clipboard, PasteTarget target) override
    {
        box->Paste(clipboard, target);
    }

    TextBox* box = nullptr;
    std::u16string clipboard;
};

class Box
{
public:
    explicit Box(const TextBoxProfile& profile = EditControlProfile(), int width = Width)
        : platform_(layout_),
          box_(profile, BlankSeparatedWords(), platform_, [](char32_t) { return Advance; })
    {
        layout_ = &box_.Layout();
        platform_.box = &box_;
        box_.SetEditable(true);
        box_.SetFont(RowHeight);
        box_.SetSize(width, Height);
    }

    TextBox& operator*() { return box_; }
    TextBox* operator->() { return &box_; }
    SideBySide& Platform() { return platform_; }
    void TypeEach(std::u16string_view text)
    {
        for (const char16_t c : text)
            box_.CharacterTyped(c, NoModifiers);
    }
    std::vector<std::size_t> RowStarts() const
    {
        std::vector<std::size_t> starts;
        for (std::size_t row = 0; row < box_.Layout().RowCount(); ++row)
            starts.push_back(box_.Layout().Row(row).start);
        return starts;
    }

private:
    const TextLayout* layout_ = nullptr;
    SideBySide platform_;
    TextBox box_;
};

// ASCII letters only: enough for a platform's mapping here.
std::u16string Ascii(std::u16string_view text, LetterCase letterCase)
{
    std::u16string mapped(text);
    for (char16_t& c : mapped)
        if (letterCase == LetterCase::Upper && c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        else if (letterCase == LetterCase::Lower && c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return mapped;
}

TEST(EditControlRules, ControlCharactersBoundToNothingAreNotTyped)
{
    Box box;
    box->SetText(u"ab");
    box->Select(2, 2);
    // DEL is what Ctrl+Backspace types; the rest no key binds.
    box.TypeEach(u"\x7F\x01\x02\x1B\x1F");
    EXPECT_EQ(box->Text(), u"ab");
    // C1's controls are characters like any other.
    box.TypeEach(u"\x85");
    EXPECT_EQ(box->Text(), u"ab\x85");
}

TEST(EditControlRules, EachHalfOfASurrogatePairGoesInAsItIsTyped)
{
    Box box;
    box->SetText(u"ab");
    box->Select(2, 2);
    box.TypeEach(u"\xD83D");
    EXPECT_EQ(box->Text(), u"ab\xD83D");
    EXPECT_EQ(box->Selection().Caret().index, 3u);
    box.TypeEach(u"\xDE00");
    EXPECT_EQ(box->Text(), u"ab\U0001F600");
    EXPECT_EQ(box->Selection().Caret().index, 4u);
    // A half left alone waits for nothing: after a new text, a low half stays alone.
    box.TypeEach(u"\xD83D");
    box->SetText(u"a");
    box->Select(1, 1);
    box.TypeEach(u"\xDE00");
    EXPECT_EQ(box->Text(), u"a\xDE00");
}

TEST(EditControlRules, LeftAndRightOverASelectionStepFromTheCaretInTheEditControl)
{
    struct Case
    {
        std::size_t anchor;
        std::size_t caret;
        BoxKey key;
        std::size_t editControl;
        std::size_t textView;
    };
    const Case cases[] = {
        {2, 5, BoxKey::Left, 4, 2},
        {2, 5, BoxKey::Right, 6, 5},
        {5, 2, BoxKey::Left, 1, 2},
        {5, 2, BoxKey::Right, 3, 5},
    };
    for (const Case& c : cases)
    {
        for (const TextBoxProfile* profile : {&EditControlProfile(), &GtkTextViewProfile()})
        {
            Box box(*profile);
            box->SetText(u"abcdefgh");
            box->Select(c.anchor, c.caret);
            box->KeyPressed(c.key, NoModifiers);
            const std::size_t expected =
                profile == &EditControlProfile() ? c.editControl : c.textView;
            EXPECT_EQ(box->Selection().Caret().index, expected)
                << c.anchor << "-" << c.caret << (c.key == BoxKey::Left ? " Left" : " Right");
            EXPECT_TRUE(box->Selection().Empty());
        }
    }
}

TEST(EditControlRules, TheLetterCaseHoldsForEverythingThatGoesIn)
{
    for (const LetterCase letterCase : {LetterCase::Upper, LetterCase::Lower})
    {
        Box box;
        box->SetLetterCase(letterCase, Ascii);
        box.TypeEach(u"aB1");
        box->ReplaceSelection(u"cD2", true);
        box.Platform().clipboard = u"eF3";
        box->Run(BoxCommand::Paste);
        const std::u16string edited = letterCase == LetterCase::Upper ? u"AB1CD2EF3" : u"ab1cd2ef3";
        EXPECT_EQ(box->Text(), edited);
        box->SetText(u"gH4");
        EXPECT_EQ(box->Text(), letterCase == LetterCase::Upper ? u"GH4" : u"gh4");
        // Undo gives back what was there, as it was.
        box->SetLetterCase(LetterCase::AsGiven, {});
        box->SetText(u"xY");
        box->SetLetterCase(letterCase, Ascii);
        box->Select(2, 2);
        box.TypeEach(u"z");
        box->Run(BoxCommand::Undo);
        EXPECT_EQ(box->Text(), u"xY");
    }
}

TEST(EditControlRules, ABoxOfDigitsTakesOnlyDigitsTypedButAnythingFromElsewhere)
{
    Box box;
    box->SetDigitsOnly(true);
    box.TypeEach(u"1a-2.\u0661\uFF113");
    EXPECT_EQ(box->Text(), u"123");
    box->Type(u"4x5");
    EXPECT_EQ(box->Text(), u"12345");
    // Keys that edit still edit.
    box.TypeEach(u"\b");
    EXPECT_EQ(box->Text(), u"1234");
    box.Platform().clipboard = u"six";
    box->Run(BoxCommand::Paste);
    box->ReplaceSelection(u"-7", true);
    EXPECT_EQ(box->Text(), u"1234six-7");
}

TEST(EditControlRules, ACutAskedOfABoxThatCannotBeEditedCopies)
{
    for (const TextBoxProfile* profile : {&EditControlProfile(), &GtkTextViewProfile()})
    {
        Box box(*profile);
        box->SetText(u"read only");
        box->SetEditable(false);
        box->Select(0, 4);
        box->Run(BoxCommand::Cut);
        EXPECT_EQ(box.Platform().clipboard, u"read");
        EXPECT_EQ(box->Text(), u"read only");
        // The menu still offers no cut there.
        EXPECT_FALSE(box->CanRun(BoxCommand::Cut, true));
    }
}

TEST(EditControlRules, ANewTextFromTheStartPutsTheCaretAndTheViewAtTheStart)
{
    std::u16string lines;
    for (int line = 0; line < 20; ++line)
        lines += u"line\r\n";
    for (const NewTextView view : {NewTextView::KeepsPlace, NewTextView::FromStart})
        for (const bool equal : {false, true})
        {
            Box box;
            box->SetText(lines);
            box->ScrollRows(6);
            // An edit that leaves the text as it was, in a row in sight.
            box->Select(42, 44);
            box->ReplaceSelection(u"li", true);
            ASSERT_EQ(box->View().FirstRow(), 6u);
            ASSERT_TRUE(box->CanUndo());
            box->SetText(equal ? lines : lines + u"x", view);
            const bool fromStart = view == NewTextView::FromStart;
            EXPECT_EQ(box->View().FirstRow(), fromStart ? 0u : 6u) << equal;
            // An equal text the program sets changes nothing at all.
            const bool reset = fromStart || !equal;
            EXPECT_EQ(box->Selection().Start(), reset ? 0u : 44u) << equal;
            EXPECT_TRUE(box->Selection().Empty()) << equal;
            // The edit control's history ends with any text the program sets.
            EXPECT_FALSE(box->CanUndo()) << equal;
            EXPECT_EQ(box->Modified(), !reset) << equal;
        }
}

// Rows of eight characters: a word whose blanks do not fit goes to the next row with them, as the
// edit control carries the first word that does not fit; a word, or blanks, too long for a row
// break before the last character that fits, leaving the edit control's character of room.
TEST(EditControlRules, AWordWhoseBlanksDoNotFitGoesToTheNextRow)
{
    struct Case
    {
        std::u16string text;
        std::vector<std::size_t> starts;
    };
    const Case cases[] = {
        {u"ab cd      ef", {0, 3, 11}},
        {u"ab cd\t\t\tef", {0, 3, 5, 6, 7, 8}},
        {u"abcd      ", {0, 7}},
        {u"          x", {0, 7}},
        {u"abcdefghijklmnopqrst", {0, 7, 14}},
        {u"abcdefg\U0001F600h", {0, 7}},
        {u"ab cd ef gh", {0, 6}},
        {u"ab\\x41   \\x42", {0, 2, 9}},
        {u"ab \\x41\\x42      ", {0, 7, 14}},
    };
    for (const Case& c : cases)
    {
        Box box;
        box->SetText(c.text);
        EXPECT_EQ(box.RowStarts(), c.starts) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(EditControlRules, TabsStopWhereTheBoxSetsThem)
{
    // Wide rows; a letter is 10 wide, so a dialog unit is 2.5.
    struct Case
    {
        std::vector<int> stops;
        std::vector<int> tabEnds;
    };
    const Case cases[] = {
        {{}, {80, 160, 240}},           {{16}, {40, 80, 120}}, {{10, 30}, {25, 75, 80 + 80}},
        {{30, 10}, {75, 80 + 80, 240}}, {{0}, {10, 20, 30}},
    };
    for (const Case& c : cases)
    {
        Box box(EditControlProfile(), 1000);
        box->SetText(u"a\tb\tc\td");
        box->SetTabStops(c.stops);
        std::vector<int> ends;
        for (const std::size_t after : {2u, 4u, 6u})
            ends.push_back(box->Layout().XOf({after, false}));
        EXPECT_EQ(ends, c.tabEnds) << c.stops.size();
    }
}

TEST(EditControlRules, SoftLineBreaksStandWhereRowsWereWrapped)
{
    Box box;
    box->SetText(u"one two three\r\nfour fivesixseveneight");
    EXPECT_EQ(box->Layout().WithSoftLineBreaks(),
              u"one two \r\r\nthree\r\nfour \r\r\nfivesix\r\r\nsevenei\r\r\nght");
    EXPECT_EQ(box->Text(), u"one two three\r\nfour fivesixseveneight");
}

// A program's rule that takes hyphens for blanks.
class HyphenatedWords final : public WordRule
{
public:
    std::size_t PreviousStop(std::u16string_view text, std::size_t index) const override
    {
        while (index > 0 && Parts(text[index - 1]))
            --index;
        while (index > 0 && !Parts(text[index - 1]))
            --index;
        return index;
    }
    std::size_t NextStop(std::u16string_view text, std::size_t index) const override
    {
        while (index < text.size() && !Parts(text[index]))
            ++index;
        while (index < text.size() && Parts(text[index]))
            ++index;
        return index;
    }
    TextSpan WordAt(std::u16string_view text, std::size_t index) const override
    {
        return {PreviousStop(text, index), NextStop(text, index)};
    }
    std::optional<std::size_t> BoundaryBefore(std::u16string_view, std::size_t, TextBoundary,
                                              bool) const override
    {
        return std::nullopt;
    }
    std::optional<std::size_t> BoundaryAfter(std::u16string_view, std::size_t, TextBoundary,
                                             bool) const override
    {
        return std::nullopt;
    }

private:
    static bool Parts(char16_t c) { return c == u'-' || c == u' '; }
};

TEST(EditControlRules, AProgramsRuleOfWordsSaysWhereRowsEndAndWordsGo)
{
    const HyphenatedWords hyphenated;
    Box box;
    box->SetText(u"aa-bb-cc-dd abcdefghijkl");
    EXPECT_EQ(box.RowStarts(), (std::vector<std::size_t>{0, 7, 12, 19}));
    box->SetWordRule(&hyphenated);
    EXPECT_EQ(box.RowStarts(), (std::vector<std::size_t>{0, 6, 12, 19}));
    box->SetText(u"aa-bb-cc-dd-ee");
    EXPECT_EQ(box.RowStarts(), (std::vector<std::size_t>{0, 6}));
    box->Select(1, 1);
    box->KeyPressed(BoxKey::Right, ControlHeld);
    EXPECT_EQ(box->Selection().Caret().index, 3u);
    box->SetWordRule(nullptr);
    EXPECT_EQ(box.RowStarts(), (std::vector<std::size_t>{0, 7}));
    box->Select(1, 1);
    box->KeyPressed(BoxKey::Right, ControlHeld);
    EXPECT_EQ(box->Selection().Caret().index, 7u);
}

} // namespace

// The edit control's undo takes back its last run of typing, which grows at either end. The
// halves of a pair typed one by one become one character, which the run holds whole: typed at
// the run's start, then taken back, it leaves no half behind.
TEST(EditControlRules, APairTypedHalfByHalfIsTakenBackWhole)
{
    struct Case
    {
        std::size_t anchor;
        std::size_t caret;
        std::u16string undone;
    };
    const std::u16string text = u"\U0001F1EF\U0001F1F5\U0001F600a";
    const Case cases[] = {
        {0, 0, u""},
        {0, 2, text},
        {2, 0, text},
        {7, 7, u""},
    };
    for (const Case& c : cases)
    {
        Box box;
        box.TypeEach(text);
        box->Select(c.anchor, c.caret);
        box.TypeEach(u"\U0001F600");
        box->Run(BoxCommand::Undo);
        EXPECT_EQ(box->Text(), c.undone) << c.anchor << "-" << c.caret;
    }
}
