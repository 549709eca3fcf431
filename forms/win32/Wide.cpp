/*
 * Reads window text and converts between UTF-8 and wide strings by measuring first, then filling a
 * string of that size.
 */
#include "Wide.h"

#include <windows.h>

std::u16string WindowText(void* window)
{
    const HWND handle = static_cast<HWND>(window);
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(handle)), u'\0');
    if (!text.empty())
    {
        // The count includes the terminating null, which lands on the string's own terminator: 5
        // characters ask for 6.
        const int copied = GetWindowTextW(handle, reinterpret_cast<wchar_t*>(text.data()),
                                          static_cast<int>(text.size()) + 1);
        // The measured length may exceed what was copied, so the rest is cut off.
        text.resize(static_cast<std::size_t>(copied));
    }
    return text;
}

std::string Utf8FromWide(std::wstring_view wide)
{
    // The system call treats a length of zero as an error.
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    // With no output buffer the call only returns the bytes needed.
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::wstring WideFromUtf8(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}
