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
    // mark; fallback where the system has no such menu.
    std::wstring Label(UINT command, const wchar_t* fallback) const;

private:
    HMENU menu_ = nullptr;
};
