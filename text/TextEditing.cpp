/*
 * Carries out edits on the layout and keeps the selection and undo history in step. Replace and
 * Restore both go through Apply, which may split a replacement in two; each part is announced,
 * made, followed by the selection and then reported. Only Replace records, so undoing adds no
 * history.
 */
#include "TextEditing.h"

#include <algorithm>
#include <utility>

void TextEditing::Apply(std::size_t start, std::size_t removed, std::u16string_view inserted)
{
    if (!inTwoParts_ || removed == 0 || inserted.empty())
        return ApplyPart(start, removed, inserted);
    ApplyPart(start, removed, {});
    ApplyPart(start, 0, inserted);
}

void TextEditing::ApplyPart(std::size_t start, std::size_t removed, std::u16string_view inserted)
{
    if (removing_ && removed > 0)
        removing_(start, removed);
    const TextChange change = layout_.Replace(start, removed, inserted);
    selection_.Follow(change);
    if (changed_)
        changed_(change);
}

bool TextEditing::Replace(std::size_t start, std::size_t removed, std::u16string_view inserted,
                          Selection selection)
{
    const std::u16string& text = layout_.Text();
    start = std::min(start, text.size());
    removed = std::min(removed, text.size() - start);
    if (removed == 0 && inserted.empty())
        return false;
    std::u16string removedText = text.substr(start, removed);
    // Text and position are taken before Apply, as text refers to the layout's own string. History
    // counts characters, not units.
    const std::size_t position = layout_.CharactersBefore(start);
    Apply(start, removed, inserted);
    if (selection == Selection::AfterInserted)
        selection_.Select(start + inserted.size(), start + inserted.size());
    history_.RecordReplacement(position, std::move(removedText), inserted);
    return true;
}

std::optional<TextSpan> TextEditing::Restore(const EditGroup& edits)
{
    if (edits.empty())
        return std::nullopt;
    TextSpan last;
    for (const TextEdit& edit : edits)
    {
        // Converted inside the loop, because each position counts in the text as the edits before
        // it left it.
        const std::size_t start = layout_.UnitsOfCharacters(edit.position);
        const bool inserts = edit.kind == TextEdit::Insertion;
        Apply(start, inserts ? 0 : edit.text.size(),
              inserts ? std::u16string_view(edit.text) : u"");
        last = {start, inserts ? start + edit.text.size() : start};
    }
    return last;
}
