// Text typed, in overwrite mode too, and what the platform's emoji chooser gives.

#include "Paragraphs.h"
#include "TextBox.h"

#include <algorithm>

// Overwriting takes one character, a whole one, and never a line break.
void TextBox::TypeOver(std::u16string_view text)
{
    const std::size_t caret = selection_.Caret().index;
    if (!overwrite_ || !selection_.Empty() ||
        Paragraphs(Text(), profile_.layout.lineBreaks).EndsAt(caret))
        return ReplaceSelection(text);
    const std::size_t next =
        words_->DeleteStop(Text(), caret).value_or(selection_.NextStep(layout_, caret));
    Replace(caret, std::max(next, caret) - caret, text);
}

void TextBox::Typed()
{
    if (profile_.typingHidesPointer && editable_)
        platform_.HidePointerWhileTyping();
}

void TextBox::EmojiChosen(std::u16string_view emoji)
{
    if (editable_)
        ReplaceKeepingSelection(selection_.Caret().index, 0, emoji);
}
