#pragma once

// The words of the menu that every edit control shows, as the system has them in the user's
// language.

#include <string>
#include <windows.h>

class SystemEditMenu
{
public:
    SystemEditMenu();
    ~SystemEditMenu();
    SystemEditMenu(const SystemEditMenu&) = delete;
    SystemEditMenu& operator=(const SystemEditMenu&) = delete;

    // The label of the command (WM_COPY, EM_SETSEL for Select All, ...), with its mnemonic
    // mark; fallback where the system's menu has no such command.
    std::wstring Label(UINT command, std::wstring fallback) const;

private:
    HMENU menu_ = nullptr;
};
