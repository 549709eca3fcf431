// What the program, assistive tools and input methods do to the box besides the user's keys.

#include "CharacterClasses.h"
#include "TextBox.h"

#include <algorithm>

void TextBox::SetEditable(bool editable)
{
    editable_ = editable;
}

void TextBox::Reset()
{
    selection_.Reset();
    history_.Clear();
    dragging_ = false;
    pressedInSelection_.reset();
}

// A screen reader hears of what goes while the old text still stands, and of what came once it
// does.
bool TextBox::SetText(std::u16string text)
{
    const double position = viewport_.Position();
    const double lastBefore = viewport_.LastPosition();
    const std::optional<TextChange> change = layout_.SetText(
        std::move(text),
        [this](const TextChange& coming)
        {
            if (coming.removed > 0)
                Tell(AccessibleNews::Kind::Removing, {coming.start, coming.start + coming.removed});
        });
    if (!change)
    {
        if (profile_.equalTextEndsHistory)
            history_.Clear();
        return false;
    }
    Reset();
    modified_ = false;
    viewport_.SetRowCount(layout_.RowCount());
    viewport_.KeepPlace(position, lastBefore);
    platform_.ViewChanged();
    platform_.Redraw();
    if (change->inserted > 0)
        Tell(AccessibleNews::Kind::Inserted, {change->start, change->start + change->inserted});
    Tell(AccessibleNews::Kind::TextChanged);
    platform_.TextChanged();
    return true;
}

void TextBox::Select(std::size_t anchor, std::size_t caret)
{
    selection_.SelectWithin(layout_, anchor, caret);
    Moved(profile_.setSelectionShowsCaret);
}

std::size_t TextBox::EditAsTool(std::size_t start, std::size_t removed,
                                std::u16string_view inserted)
{
    start = std::min(start, Text().size());
    removed = std::min(removed, Text().size() - start);
    const std::size_t kept = Text().size() - removed;
    if (!ReplaceWhole(start, removed, inserted, Recorded::NotAtAll))
        return 0;
    return Text().size() - kept;
}

void TextBox::CopyAsTool(TextSpan span)
{
    span = span.Within({0, Text().size()});
    if (!span.Empty())
        platform_.PutOnClipboard(Clipboard::Standard,
                                 std::u16string_view(Text()).substr(span.start, span.Length()));
}

void TextBox::CutAsTool(TextSpan span)
{
    span = span.Within({0, Text().size()});
    CopyAsTool(span);
    EditAsTool(span.start, span.Length(), {});
}

void TextBox::PasteAsTool(std::size_t at)
{
    platform_.RequestClipboardText(Clipboard::Standard,
                                   {PasteTarget::Kind::ToolAt, std::min(at, Text().size())});
}

void TextBox::ReplaceSelection(std::u16string_view inserted, bool undoable)
{
    if (undoable)
        return ReplaceSelection(inserted);
    const std::size_t start = selection_.Start();
    const std::size_t end = start + EditAsTool(start, selection_.End() - start, inserted);
    selection_.Select(end, end);
    Moved();
}

void TextBox::Compose(std::u16string text, std::size_t cursor)
{
    cursor = std::min(cursor, text.size());
    composition_ = {std::move(text), cursor};
    platform_.SelectionMoved();
    platform_.Redraw();
}

TextSpan TextBox::AroundCaret(std::size_t reach) const
{
    const std::u16string_view text = Text();
    const std::size_t caret = selection_.Caret().index;
    std::size_t start = caret;
    while (start > 0 && caret - start < reach && !IsLineBreak(text[start - 1]))
        --start;
    std::size_t end = caret;
    while (end < text.size() && end - caret < reach && !IsLineBreak(text[end]))
        ++end;
    return {start, end};
}

void TextBox::DeleteAroundCaret(long offset, long count)
{
    const auto caret = static_cast<long>(layout_.CharactersBefore(selection_.Caret().index));
    const auto total = static_cast<long>(layout_.CharactersBefore(Text().size()));
    const long first = std::clamp(caret + offset, 0L, total);
    const long last = std::clamp(first + count, first, total);
    const std::size_t start = layout_.UnitsOfCharacters(static_cast<std::size_t>(first));
    const std::size_t end = layout_.UnitsOfCharacters(static_cast<std::size_t>(last));
    Replace(start, end - start, {});
}

void TextBox::PrimarySelectionTaken()
{
    if (!profile_.selectionIsPrimary || selection_.Empty())
        return;
    selection_.MoveTo(selection_.Caret(), false);
    Moved(false);
}
