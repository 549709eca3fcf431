// The edit control's keys, characters, mouse and menu as the box's calls.

#include "SystemEditMenu.h"
#include "TextBoxWin.h"

#include <array>
#include <optional>
#include <utility>
#include <windowsx.h>

namespace
{

struct KeyName
{
    WPARAM virtualKey;
    BoxKey key;
};

// The edit control takes the keys that edit on WM_KEYDOWN, and the rest as the characters
// they type.
constexpr std::array Keys{
    KeyName{VK_LEFT, BoxKey::Left},      KeyName{VK_RIGHT, BoxKey::Right},
    KeyName{VK_UP, BoxKey::Up},          KeyName{VK_DOWN, BoxKey::Down},
    KeyName{VK_PRIOR, BoxKey::PageUp},   KeyName{VK_NEXT, BoxKey::PageDown},
    KeyName{VK_HOME, BoxKey::Home},      KeyName{VK_END, BoxKey::End},
    KeyName{VK_BACK, BoxKey::Backspace}, KeyName{VK_DELETE, BoxKey::Delete},
    KeyName{VK_INSERT, BoxKey::Insert},  KeyName{'A', BoxKey::A},
};

std::optional<BoxKey> BoxKeyOf(WPARAM virtualKey)
{
    for (const KeyName& key : Keys)
        if (key.virtualKey == virtualKey)
            return key.key;
    return std::nullopt;
}

bool Pressed(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

unsigned HeldModifiers()
{
    return (Pressed(VK_SHIFT) ? ShiftHeld : NoModifiers) |
           (Pressed(VK_CONTROL) ? ControlHeld : NoModifiers);
}

struct CommandMessage
{
    BoxCommand command;
    UINT message;
    const wchar_t* label;
};

// Each command of the menu is the message that asks for it, as the edit control's are, in the
// system's words where it has them. Undo is EM_UNDO in Wine's menu; the edit control answers
// WM_UNDO as well.
constexpr std::array MenuCommands{
    CommandMessage{BoxCommand::Undo, EM_UNDO, L"&Undo"},
    CommandMessage{BoxCommand::Cut, WM_CUT, L"Cu&t"},
    CommandMessage{BoxCommand::Copy, WM_COPY, L"&Copy"},
    CommandMessage{BoxCommand::Paste, WM_PASTE, L"&Paste"},
    CommandMessage{BoxCommand::DeleteSelection, WM_CLEAR, L"&Delete"},
    CommandMessage{BoxCommand::SelectAll, EM_SETSEL, L"Select &All"},
};

const CommandMessage* MessageOf(BoxCommand command)
{
    for (const CommandMessage& entry : MenuCommands)
        if (entry.command == command)
            return &entry;
    return nullptr;
}

std::wstring LabelOf(const SystemEditMenu& words, const CommandMessage& entry)
{
    const std::wstring fallback =
        entry.message == EM_UNDO ? words.Label(WM_UNDO, entry.label) : std::wstring(entry.label);
    return words.Label(entry.message, fallback);
}

} // namespace

// The parent hears when a key moves the view, before it is shown.
LRESULT TextBoxWin::OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam)
{
    const std::optional<BoxKey> key = BoxKeyOf(wParam);
    const double view = box_.View().Position();
    if (!key || !box_.KeyPressed(*key, HeldModifiers()))
        return Default(message, wParam, lParam);
    NotifyIfScrolled(view);
    return 0;
}

// Alt with a key comes as the system's: Alt+Backspace undoes, and its character is taken.
LRESULT TextBoxWin::OnSystemKeyDown(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (wParam != VK_BACK)
        return Default(message, wParam, lParam);
    if (message == WM_SYSKEYDOWN)
        box_.KeyPressed(BoxKey::Backspace, HeldModifiers() | AltHeld);
    return TRUE;
}

// A character beyond the Basic Multilingual Plane comes as two WM_CHARs, each half going in as
// it comes, as the edit control takes them.
LRESULT TextBoxWin::OnCharacter(UINT, WPARAM wParam, LPARAM)
{
    box_.CharacterTyped(static_cast<char16_t>(wParam), HeldModifiers());
    return 0;
}

LRESULT TextBoxWin::OnButtonDown(UINT message, WPARAM wParam, LPARAM lParam)
{
    ButtonPressed(lParam, wParam, message == WM_LBUTTONDBLCLK ? 2 : 1);
    return 0;
}

// The edit control counts two clicks; a third is a click of its own.
void TextBoxWin::ButtonPressed(LPARAM point, WPARAM keys, int clicks)
{
    SetFocus(window_);
    box_.PointerPressed(PointOf({GET_X_LPARAM(point), GET_Y_LPARAM(point)}), clicks,
                        (keys & MK_SHIFT) != 0 ? ShiftHeld : NoModifiers);
    SetCapture(window_);
}

LRESULT TextBoxWin::OnMouseMove(UINT, WPARAM, LPARAM lParam)
{
    if (box_.Dragging())
        box_.PointerMoved(PointOf({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
    return 0;
}

LRESULT TextBoxWin::OnButtonUp(UINT, WPARAM, LPARAM)
{
    box_.PointerReleased();
    ReleaseCapture();
    return 0;
}

LRESULT TextBoxWin::OnCaptureChanged(UINT, WPARAM, LPARAM)
{
    box_.PointerReleased();
    return 0;
}

LRESULT TextBoxWin::OnContextMenu(UINT, WPARAM, LPARAM lParam)
{
    ShowMenu(lParam);
    return 0;
}

// From the keyboard the menu opens where the profile says: at the box's centre, as the edit
// control's does, or at the caret.
void TextBoxWin::ShowMenu(LPARAM screenPoint)
{
    POINT at{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    if (screenPoint == -1)
    {
        RECT client;
        GetClientRect(window_, &client);
        const ViewPoint caret = box_.CaretMenuPoint();
        at = box_.Profile().menuAtCaret
                 ? POINT{inset_.left + caret.x, inset_.top + static_cast<int>(caret.y)}
                 : POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
        ClientToScreen(window_, &at);
    }
    SetFocus(window_);
    const SystemEditMenu words;
    HMENU menu = CreatePopupMenu();
    for (const MenuItem& item : box_.Menu(IsClipboardFormatAvailable(CF_UNICODETEXT) != 0))
        if (const CommandMessage* entry = MessageOf(item.command))
            AppendMenuW(menu, item.enabled ? MF_STRING : MF_STRING | MF_GRAYED, entry->message,
                        LabelOf(words, *entry).c_str());
        else
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr));
    DestroyMenu(menu);
    if (chosen != 0)
        SendMessageW(window_, chosen, 0, chosen == EM_SETSEL ? -1 : 0);
}
