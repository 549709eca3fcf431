/*
 * Finds the running executable's path and shows error boxes, converting between UTF-8 and the
 * UTF-16 of Windows.
 */
#include "forms/Platform.h"

#include "Wide.h"

#include <vector>
#include <windows.h>

std::string Platform::ExecutablePath()
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;)
    {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A path cut short returns the full buffer size, so only a smaller length is complete; 260
        // units grow to 520, then 1040.
        if (length < path.size())
            return Utf8FromWide({path.data(), length});
        path.resize(path.size() * 2);
    }
}

void Platform::ShowErrorMessage(const std::string& title, const std::string& message)
{
    const std::wstring wideTitle = WideFromUtf8(title);
    const std::wstring wideMessage = WideFromUtf8(message);
    MessageBoxW(GetActiveWindow(), wideMessage.c_str(), wideTitle.c_str(), MB_ICONERROR | MB_OK);
}
