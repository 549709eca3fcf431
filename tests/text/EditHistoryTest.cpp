#include "text/EditHistory.h"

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

void Type(EditHistory& history, std::size_t position, const std::string& characters)
{
    for (std::size_t i = 0; i < characters.size(); ++i)
        Act(history, {{TextEdit::Insertion, position + i, characters.substr(i, 1)}});
}

std::string Describe(const EditGroup& group)
{
    std::string text;
    for (const TextEdit& edit : group)
    {
        text += edit.kind == TextEdit::Insertion ? '+' : '-';
        text += std::to_string(edit.position);
        text += ':';
        text += edit.text;
        text += ' ';
    }
    return text;
}

TEST(EditHistory, UndoesTypingAWordAtATime)
{
    EditHistory history;
    Type(history, 0, "ab cd");
    EXPECT_EQ(Describe(history.Undo()), "-3:cd ");
    EXPECT_EQ(Describe(history.Undo()), "-0:ab  ");
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(Describe(history.Undo()), "");
    EXPECT_EQ(Describe(history.Redo()), "+0:ab  ");
}

TEST(EditHistory, KeepsAPasteApartFromTheTypingAfterIt)
{
    EditHistory history;
    Act(history, {{TextEdit::Insertion, 0, "pasted"}});
    Type(history, 6, "ab");
    EXPECT_EQ(Describe(history.Undo()), "-6:ab ");
    EXPECT_EQ(Describe(history.Undo()), "-0:pasted ");
}

TEST(EditHistory, UndoesAReplacementAsOneAndRedoesIt)
{
    EditHistory history;
    Act(history, {{TextEdit::Deletion, 2, "xy"}, {TextEdit::Insertion, 2, "\xE4\xBD\xA0"}});
    EXPECT_EQ(Describe(history.Undo()), "-2:\xE4\xBD\xA0 +2:xy ");
    EXPECT_EQ(Describe(history.Redo()), "-2:xy +2:\xE4\xBD\xA0 ");
    EXPECT_FALSE(history.CanRedo());
}

TEST(EditHistory, JoinsDeletionsNextToEachOtherAndForgetsRedoOnANewEdit)
{
    EditHistory history;
    // Backspace three times from 5, then Delete twice at 2.
    for (const auto& [position, text] : {std::pair{4, "d"}, {3, "c"}, {2, "b"}})
        Act(history, {{TextEdit::Deletion, static_cast<std::size_t>(position), text}});
    Act(history, {{TextEdit::Insertion, 9, "z"}});
    Act(history, {{TextEdit::Deletion, 2, "e"}});
    Act(history, {{TextEdit::Deletion, 2, "f"}});
    EXPECT_EQ(Describe(history.Undo()), "+2:ef ");
    EXPECT_EQ(Describe(history.Undo()), "-9:z ");
    Act(history, {{TextEdit::Insertion, 0, "q"}});
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(Describe(history.Undo()), "-0:q ");
    EXPECT_EQ(Describe(history.Undo()), "+2:bcd ");
}

} // namespace
