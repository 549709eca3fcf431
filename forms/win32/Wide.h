#pragma once

// Win32 takes and gives UTF-16 as wchar_t, the same code units as char16_t.

#include <string>
#include <string_view>

inline const wchar_t* WideOf(std::u16string_view text)
{
    return reinterpret_cast<const wchar_t*>(text.data());
}

std::u16string WindowText(void* window);
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);
