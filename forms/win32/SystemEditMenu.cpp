#include "SystemEditMenu.h"

namespace
{

bool HasCommand(HMENU menu, UINT command)
{
    return GetMenuState(menu, command, MF_BYCOMMAND) != static_cast<UINT>(-1);
}

// user32 carries the edit control's menu beside other menus, and not under the same name on
// every system (Wine names it, Windows numbers it): it is the one with Copy and Select All.
BOOL CALLBACK KeepEditMenu(HMODULE module, LPCWSTR, LPWSTR name, LONG_PTR found)
{
    HMENU menu = LoadMenuW(module, name);
    if (menu == nullptr)
        return TRUE;
    HMENU popup = GetSubMenu(menu, 0);
    if (popup != nullptr && HasCommand(popup, WM_COPY) && HasCommand(popup, EM_SETSEL))
    {
        *reinterpret_cast<HMENU*>(found) = menu;
        return FALSE;
    }
    DestroyMenu(menu);
    return TRUE;
}

} // namespace

SystemEditMenu::SystemEditMenu()
{
    if (HMODULE user32 = GetModuleHandleW(L"user32.dll"))
        EnumResourceNamesW(user32, RT_MENU, KeepEditMenu, reinterpret_cast<LONG_PTR>(&menu_));
}

SystemEditMenu::~SystemEditMenu()
{
    if (menu_ != nullptr)
        DestroyMenu(menu_);
}

std::wstring SystemEditMenu::Label(UINT command, std::wstring fallback) const
{
    HMENU popup = menu_ != nullptr ? GetSubMenu(menu_, 0) : nullptr;
    if (popup == nullptr)
        return fallback;
    const int length = GetMenuStringW(popup, command, nullptr, 0, MF_BYCOMMAND);
    if (length <= 0)
        return fallback;
    std::wstring label(static_cast<std::size_t>(length) + 1, L'\0');
    GetMenuStringW(popup, command, label.data(), length + 1, MF_BYCOMMAND);
    label.resize(static_cast<std::size_t>(length));
    return label;
}
