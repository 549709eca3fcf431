/*
 * Fills the clipboard and reads controls' text with SendMessageW, so each read waits until the
 * window's thread answers.
 */
#include "FromOutside.h"

#include <algorithm>
#include <cstring>

bool PutOnClipboard(const std::wstring& text)
{
    const std::size_t size = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (memory == nullptr)
        return false;
    std::memcpy(GlobalLock(memory), text.c_str(), size);
    GlobalUnlock(memory);
    if (!OpenClipboard(nullptr))
    {
        // The system takes the block over only through SetClipboardData, so until then it is freed
        // here.
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    return true;
}

std::size_t LengthOf(HWND window)
{
    return static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

std::wstring TextOf(HWND window, std::size_t limit)
{
    // Limited before adding the terminator's place, as SIZE_MAX + 1 would wrap to 0.
    std::wstring text(std::min(LengthOf(window), limit) + 1, L'\0');
    // WM_GETTEXT's count leaves out the terminator, so this trims it.
    text.resize(static_cast<std::size_t>(
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}
