#include "SystemEditMenu.h"
#include "TextView.h"

#include <algorithm>
#include <optional>
#include <windowsx.h>

namespace
{

bool Pressed(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

std::optional<CaretKey> CaretKeyOf(WPARAM key)
{
    switch (key)
    {
    case VK_LEFT:
        return CaretKey::Left;
    case VK_RIGHT:
        return CaretKey::Right;
    case VK_UP:
        return CaretKey::Up;
    case VK_DOWN:
        return CaretKey::Down;
    case VK_PRIOR:
        return CaretKey::PageUp;
    case VK_NEXT:
        return CaretKey::PageDown;
    case VK_HOME:
        return CaretKey::Home;
    case VK_END:
        return CaretKey::End;
    default:
        return std::nullopt;
    }
}

} // namespace

bool TextView::KeyPressed(WPARAM key)
{
    const bool control = Pressed(VK_CONTROL);
    const bool shift = Pressed(VK_SHIFT);
    if (Editable() && EditingKeyPressed(key, shift, control))
        return true;
    if (control && key == 'A')
        selection_.SelectAll(layout_);
    else if (control && (key == 'C' || key == VK_INSERT))
    {
        Copy();
        return true;
    }
    else if (const std::optional<CaretKey> caretKey = CaretKeyOf(key))
        selection_.Press(layout_, *caretKey, shift, control, static_cast<long>(VisibleRows()));
    else
        return false;
    SelectionChanged();
    return true;
}

// Typing changes nothing in a read-only box: a line break, from Enter or Ctrl+Enter, takes the
// caret to the start of the next row, as in the read-only edit control.
void TextView::CharacterTyped(wchar_t character)
{
    if (Editable())
        return EditingCharacterTyped(character, Pressed(VK_CONTROL));
    if (character != L'\r' && character != L'\n')
        return;
    selection_.RowStart(layout_, false);
    selection_.Down(layout_, 1, false);
    SelectionChanged();
}

void TextView::ButtonPressed(LPARAM point, bool extend)
{
    SetFocus(window_);
    selection_.MoveTo(PositionAt(GET_X_LPARAM(point), GET_Y_LPARAM(point)), extend);
    dragging_ = true;
    SetCapture(window_);
    SelectionChanged();
}

void TextView::PointerMoved(LPARAM point)
{
    if (!dragging_)
        return;
    const TextPosition position = PositionAt(GET_X_LPARAM(point), GET_Y_LPARAM(point));
    if (position == selection_.Caret())
        return;
    selection_.MoveTo(position, true);
    SelectionChanged();
}

void TextView::ShowMenu(LPARAM screenPoint)
{
    POINT at{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    // From the keyboard the menu opens at the caret.
    if (screenPoint == -1)
    {
        GetCaretPos(&at);
        at.y += rowHeight_;
        ClientToScreen(window_, &at);
    }
    SetFocus(window_);
    // The edit control's menu in the system's words, with what a read-only box cannot do
    // greyed out; its commands are the edit control's own.
    const SystemEditMenu words;
    HMENU menu = CreatePopupMenu();
    const auto append = [&](UINT command, bool enabled, const std::wstring& label)
    { AppendMenuW(menu, enabled ? MF_STRING : MF_STRING | MF_GRAYED, command, label.c_str()); };
    const bool editable = Editable();
    const bool selected = !selection_.Empty();
    // Undo is EM_UNDO in Wine's menu; the edit control answers WM_UNDO as well.
    append(EM_UNDO, editable && CanUndo(), words.Label(EM_UNDO, words.Label(WM_UNDO, L"&Undo")));
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    append(WM_CUT, editable && selected, words.Label(WM_CUT, L"Cu&t"));
    append(WM_COPY, selected, words.Label(WM_COPY, L"&Copy"));
    append(WM_PASTE, editable && IsClipboardFormatAvailable(CF_UNICODETEXT),
           words.Label(WM_PASTE, L"&Paste"));
    append(WM_CLEAR, editable && selected, words.Label(WM_CLEAR, L"&Delete"));
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    append(EM_SETSEL, !layout_.Text().empty(), words.Label(EM_SETSEL, L"Select &All"));
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr));
    DestroyMenu(menu);
    // Each command as the message that asks for it.
    if (chosen != 0)
        SendMessageW(window_, chosen, 0, chosen == EM_SETSEL ? -1 : 0);
}
