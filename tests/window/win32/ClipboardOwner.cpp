// Another program that owns the clipboard and is busy for a while, answering nothing: under Wine
// a program that opens the clipboard waits for its owner's answer first. Then it answers its
// messages until it no longer owns the clipboard, or for ten seconds.
//   clipboard_owner.exe BUSY_MILLISECONDS

#include <cstring>
#include <cwchar>
#include <windows.h>

namespace
{

bool PutText(HWND owner, const wchar_t* text)
{
    if (!OpenClipboard(owner))
        return false;
    EmptyClipboard();
    const std::size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory != nullptr)
    {
        std::memcpy(GlobalLock(memory), text, bytes);
        GlobalUnlock(memory);
        if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
            GlobalFree(memory);
    }
    CloseClipboard();
    return memory != nullptr;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const DWORD busy = argc > 1 ? static_cast<DWORD>(_wtoi(argv[1])) : 3000;
    const HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    if (owner == nullptr || !PutText(owner, L"another program's"))
        return 1;
    Sleep(busy);
    const ULONGLONG until = GetTickCount64() + 10000;
    while (GetTickCount64() < until && GetClipboardOwner() == owner)
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        Sleep(5);
    }
    DestroyWindow(owner);
    return 0;
}
