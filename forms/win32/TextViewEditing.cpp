// The editing side of the text view: the user's edits and their undo, the clipboard, and what
// programs and assistive tools write.

#include "Clipboard.h"
#include "TextView.h"
#include "TextViewAutomation.h"

#include <algorithm>
#include <utility>

void TextView::Edited()
{
    modified_ = true;
    ScrollTo(topRow_);
    SelectionChanged();
    TellOfChange();
}

void TextView::TellOfChange()
{
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
    TellAutomationOfTextChange(window_);
    // As the edit control tells its parent; the form hears of the memo's change this way.
    SendMessageW(GetParent(window_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window_), EN_CHANGE),
                 reinterpret_cast<LPARAM>(window_));
}

void TextView::Replace(std::size_t start, std::size_t removed, std::u16string_view inserted)
{
    if (editing_.Replace(start, removed, inserted))
        Edited();
}

void TextView::ReplaceSelection(std::u16string_view inserted)
{
    Replace(selection_.Start(), selection_.End() - selection_.Start(), inserted);
}

// What an undo puts back stands selected, as in the edit control.
void TextView::Restore(const EditGroup& edits)
{
    if (const std::optional<TextRow> restored = editing_.Restore(edits))
    {
        selection_.Select(restored->start, restored->end);
        Edited();
    }
}

// The history holds one action: once taken back, it is there to redo until the next edit.
void TextView::Undo()
{
    Restore(history_.CanRedo() ? history_.Redo() : history_.Undo());
}

void TextView::DeleteBackward()
{
    if (!selection_.Empty())
        return ReplaceSelection({});
    const std::size_t caret = selection_.Caret().index;
    const std::size_t from = selection_.PreviousStep(layout_, caret);
    Replace(from, caret - from, {});
}

void TextView::Cut()
{
    if (selection_.Empty())
        return;
    Copy();
    ReplaceSelection({});
}

void TextView::Clear()
{
    if (!selection_.Empty())
        ReplaceSelection({});
}

void TextView::Paste()
{
    const std::u16string text = Clipboard::Text(window_);
    if (!text.empty())
        ReplaceSelection(text);
}

void TextView::Copy() const
{
    if (!selection_.Empty())
        Clipboard::Put(window_,
                       Text().substr(selection_.Start(), selection_.End() - selection_.Start()));
}

// The keys the edit control takes on WM_KEYDOWN to edit: Delete and its chords, and
// Shift+Insert.
bool TextView::EditingKeyPressed(WPARAM key, bool shift, bool control)
{
    if (key == VK_INSERT && shift && !control)
        Paste();
    else if (key == VK_DELETE && shift && !control)
    {
        // With nothing selected, the character before the caret goes, as in the edit control.
        if (selection_.Empty())
            DeleteBackward();
        else
            Cut();
    }
    else if (key == VK_DELETE && !shift)
    {
        if (!selection_.Empty())
            Clear();
        else if (control)
        {
            // To the end of the row, as the edit control does.
            const std::size_t caret = selection_.Caret().index;
            const std::size_t end = layout_.Row(layout_.RowOf(selection_.Caret())).end;
            Replace(caret, std::max(end, caret) - caret, {});
        }
        else
        {
            const std::size_t caret = selection_.Caret().index;
            Replace(caret, selection_.NextStep(layout_, caret) - caret, {});
        }
    }
    else
        return false;
    return true;
}

// The characters the edit control takes to edit: text, Backspace, the line break of Enter and
// its chords, and the control characters of Ctrl+X, Ctrl+V and Ctrl+Z. Ctrl+Backspace is DEL,
// which goes in as any character.
void TextView::EditingCharacterTyped(wchar_t character, bool control)
{
    const wchar_t high = std::exchange(pendingHighSurrogate_, L'\0');
    if (IS_HIGH_SURROGATE(character))
    {
        pendingHighSurrogate_ = character;
        if (high != L'\0')
            ReplaceSelection({reinterpret_cast<const char16_t*>(&high), 1});
        return;
    }
    if (IS_LOW_SURROGATE(character) && high != L'\0')
    {
        const char16_t pair[] = {static_cast<char16_t>(high), static_cast<char16_t>(character)};
        return ReplaceSelection({pair, 2});
    }
    if (high != L'\0')
        ReplaceSelection({reinterpret_cast<const char16_t*>(&high), 1});
    switch (character)
    {
    case L'\b':
        // With Ctrl held, the edit control takes nothing.
        if (!control)
            DeleteBackward();
        return;
    case L'\r':
    case L'\n':
        return ReplaceSelection(u"\r\n");
    case L'\t':
        return ReplaceSelection(u"\t");
    case 0x16:
        return Paste();
    case 0x18:
        return Cut();
    case 0x1A:
        return Undo();
    default:
        break;
    }
    // Other control characters, Ctrl+A and Ctrl+C among them, are keys handled on WM_KEYDOWN
    // or nothing at all.
    if (character < 0x20)
        return;
    const char16_t unit = static_cast<char16_t>(character);
    ReplaceSelection({&unit, 1});
}
