/*
 * Records edits in an EditHistory and compares what Undo and Redo hand back, written out as one
 * line of text. Act brackets its edits with BeginAction and EndAction, so those given together
 * form one action, and Type makes an action of each character. Undo returns the edits to carry
 * out, not those recorded: an insertion comes back as a deletion, shown with '-'. No text is kept
 * beside the history, so the positions in a case have to fit each other by hand.
 */
#include "text/EditHistory.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace
{

void Act(EditHistory& history, std::initializer_list<TextEdit> edits)
{
    history.BeginAction();
    for (const TextEdit& edit : edits)
        history.Record(edit);
    history.EndAction();
}

// Each character typed on its own; a surrogate pair is one character.
void Type(EditHistory& history, std::size_t position, std::u16string_view characters)
{
    for (std::size_t i = 0; i < characters.size(); ++position)
    {
        // The high half alone decides and takes the unit after it along, so both halves reach the
        // history in one insertion.
        const bool pair = characters[i] >= 0xD800 && characters[i] <= 0xDBFF;
        const std::size_t length = pair ? 2 : 1;
        Act(history,
            {{TextEdit::Insertion, position, std::u16string(characters.substr(i, length))}});
        i += length;
    }
}

// The edits in one line; a unit beyond ASCII as its hexadecimal value in braces.
std::string Describe(const EditGroup& group)
{
    std::string text;
    for (const TextEdit& edit : group)
    {
        text += edit.kind == TextEdit::Insertion ? '+' : '-';
        text += std::to_string(edit.position);
        text += ':';
        for (const char16_t unit : edit.text)
        {
            if (unit < 0x80)
                text += static_cast<char>(unit);
            else
            {
                char hex[8];
                std::snprintf(hex, sizeof hex, "{%X}", static_cast<unsigned>(unit));
                text += hex;
            }
        }
        text += ' ';
    }
    return text;
}

TEST(EditHistory, UndoesTypingAWordAtATime)
{
    EditHistory history;
    // The space stays with the word before it, so these five actions leave two steps, "ab " and
    // "cd".
    Type(history, 0, u"ab cd");
    EXPECT_EQ(Describe(history.Undo()), "-3:cd ");
    EXPECT_EQ(Describe(history.Undo()), "-0:ab  ");
    EXPECT_FALSE(history.CanUndo());
    // With nothing left to undo the group is empty, and the redo after it still finds "ab ".
    EXPECT_EQ(Describe(history.Undo()), "");
    EXPECT_EQ(Describe(history.Redo()), "+0:ab  ");
}

TEST(EditHistory, KeepsAPasteApartFromTheTypingAfterIt)
{
    EditHistory history;
    Act(history, {{TextEdit::Insertion, 0, u"pasted"}});
    // Typing starts at 6, right where the six pasted units end, so touching alone does not join
    // the two.
    Type(history, 6, u"ab");
    EXPECT_EQ(Describe(history.Undo()), "-6:ab ");
    EXPECT_EQ(Describe(history.Undo()), "-0:pasted ");
}

TEST(EditHistory, UndoesAReplacementAsOneAndRedoesIt)
{
    EditHistory history;
    Act(history, {{TextEdit::Deletion, 2, u"xy"}, {TextEdit::Insertion, 2, u"\u4F60"}});
    // Undo turns round the order as well as the kinds: the new text goes first, then the old comes
    // back at 2.
    EXPECT_EQ(Describe(history.Undo()), "-2:{4F60} +2:xy ");
    EXPECT_EQ(Describe(history.Redo()), "-2:xy +2:{4F60} ");
    EXPECT_FALSE(history.CanRedo());
}

TEST(EditHistory, JoinsDeletionsNextToEachOtherAndForgetsRedoOnANewEdit)
{
    EditHistory history;
    // Backspace three times from 5, then Delete twice at 2.
    for (const auto& [position, text] : {std::pair{4, u"d"}, {3, u"c"}, {2, u"b"}})
        Act(history, {{TextEdit::Deletion, static_cast<std::size_t>(position), text}});
    // Keeps the two runs of deletions apart, since both have a deletion at 2.
    Act(history, {{TextEdit::Insertion, 9, u"z"}});
    Act(history, {{TextEdit::Deletion, 2, u"e"}});
    Act(history, {{TextEdit::Deletion, 2, u"f"}});
    EXPECT_EQ(Describe(history.Undo()), "+2:ef ");
    EXPECT_EQ(Describe(history.Undo()), "-9:z ");
    // Two undone actions await redo here and this edit drops both; the backspaces, not undone yet,
    // stay.
    Act(history, {{TextEdit::Insertion, 0, u"q"}});
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(Describe(history.Undo()), "-0:q ");
    EXPECT_EQ(Describe(history.Undo()), "+2:bcd ");
}

TEST(EditHistory, KeepsSurrogatesAsTheyWere)
{
    EditHistory history;
    // An emoji typed between letters joins the word as one character.
    Type(history, 0, u"a\U0001F600b");
    EXPECT_EQ(Describe(history.Undo()), "-0:a{D83D}{DE00}b ");
    // An unpaired surrogate, as a paste may bring, comes back unchanged.
    Act(history, {{TextEdit::Deletion, 1, u"\xD800x"}});
    EXPECT_EQ(Describe(history.Undo()), "+1:{D800}x ");
}

} // namespace

TEST(EditHistory, KeepsNoMoreActionsThanItIsAskedTo)
{
    EditHistory history(UndoModel::Actions, 1);
    Act(history, {{TextEdit::Insertion, 0, u"first"}});
    // The two characters join into one action, which fits the limit of one once "first" is
    // dropped.
    Type(history, 5, u"ab");
    EXPECT_EQ(Describe(history.Undo()), "-5:ab ");
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(Describe(history.Redo()), "+5:ab ");
}
