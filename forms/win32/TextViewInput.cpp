#include "SystemEditMenu.h"
#include "TextView.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <windowsx.h>

namespace
{

bool Pressed(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

std::optional<BoxKey> BoxKeyOf(WPARAM key)
{
    switch (key)
    {
    case VK_LEFT:
        return BoxKey::Left;
    case VK_RIGHT:
        return BoxKey::Right;
    case VK_UP:
        return BoxKey::Up;
    case VK_DOWN:
        return BoxKey::Down;
    case VK_PRIOR:
        return BoxKey::PageUp;
    case VK_NEXT:
        return BoxKey::PageDown;
    case VK_HOME:
        return BoxKey::Home;
    case VK_END:
        return BoxKey::End;
    case VK_DELETE:
        return BoxKey::Delete;
    case VK_INSERT:
        return BoxKey::Insert;
    case 'A':
        return BoxKey::A;
    default:
        return std::nullopt;
    }
}

unsigned HeldModifiers()
{
    return (Pressed(VK_SHIFT) ? ShiftHeld : NoModifiers) |
           (Pressed(VK_CONTROL) ? ControlHeld : NoModifiers);
}

} // namespace

bool TextView::KeyPressed(WPARAM key)
{
    const std::optional<BoxKey> boxKey = BoxKeyOf(key);
    return boxKey && box_.KeyPressed(*boxKey, HeldModifiers());
}

// A character beyond the Basic Multilingual Plane comes as two WM_CHARs: the first half waits
// for the second, and both go in as one.
void TextView::CharacterTyped(wchar_t character)
{
    const unsigned modifiers = HeldModifiers();
    const wchar_t high = std::exchange(pendingHighSurrogate_, L'\0');
    if (Editable() && IS_HIGH_SURROGATE(character))
    {
        pendingHighSurrogate_ = character;
        if (high != L'\0')
            box_.Type({reinterpret_cast<const char16_t*>(&high), 1});
        return;
    }
    if (IS_LOW_SURROGATE(character) && high != L'\0')
    {
        const char16_t pair[] = {static_cast<char16_t>(high), static_cast<char16_t>(character)};
        return box_.Type({pair, 2});
    }
    if (high != L'\0')
        box_.Type({reinterpret_cast<const char16_t*>(&high), 1});
    box_.CharacterTyped(static_cast<char16_t>(character), modifiers);
}

PointerPlace TextView::PlaceAt(LPARAM point) const
{
    const TextPosition caret = PositionAt(GET_X_LPARAM(point), GET_Y_LPARAM(point));
    return {caret, caret.index, false};
}

// The edit control counts two clicks; a third is a click of its own.
void TextView::ButtonPressed(LPARAM point, WPARAM keys, int clicks)
{
    SetFocus(window_);
    box_.PointerPressed(PlaceAt(point), clicks, (keys & MK_SHIFT) != 0 ? ShiftHeld : NoModifiers);
    SetCapture(window_);
}

void TextView::ShowMenu(LPARAM screenPoint)
{
    POINT at{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    // From the keyboard the menu opens at the box's centre, as the edit control's does.
    if (screenPoint == -1)
    {
        RECT client;
        GetClientRect(window_, &client);
        at = {(client.left + client.right) / 2, (client.top + client.bottom) / 2};
        ClientToScreen(window_, &at);
    }
    SetFocus(window_);
    // The edit control's menu in the system's words, with what cannot be done greyed out; each
    // command is the message that asks for it, as the edit control's are.
    const SystemEditMenu words;
    HMENU menu = CreatePopupMenu();
    for (const MenuItem& item : box_.Menu(IsClipboardFormatAvailable(CF_UNICODETEXT) != 0))
    {
        const auto [message, label] = [&]() -> std::pair<UINT, std::wstring>
        {
            switch (item.command)
            {
            // Undo is EM_UNDO in Wine's menu; the edit control answers WM_UNDO as well.
            case BoxCommand::Undo:
                return {EM_UNDO, words.Label(EM_UNDO, words.Label(WM_UNDO, L"&Undo"))};
            case BoxCommand::Cut:
                return {WM_CUT, words.Label(WM_CUT, L"Cu&t")};
            case BoxCommand::Copy:
                return {WM_COPY, words.Label(WM_COPY, L"&Copy")};
            case BoxCommand::Paste:
                return {WM_PASTE, words.Label(WM_PASTE, L"&Paste")};
            case BoxCommand::DeleteSelection:
                return {WM_CLEAR, words.Label(WM_CLEAR, L"&Delete")};
            case BoxCommand::SelectAll:
                return {EM_SETSEL, words.Label(EM_SETSEL, L"Select &All")};
            default:
                return {0, {}};
            }
        }();
        if (message == 0)
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuW(menu, item.enabled ? MF_STRING : MF_STRING | MF_GRAYED, message,
                        label.c_str());
    }
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr));
    DestroyMenu(menu);
    if (chosen != 0)
        SendMessageW(window_, chosen, 0, chosen == EM_SETSEL ? -1 : 0);
}
