/*
 * Lower-cases UTF-8 text by way of UTF-16, which CharLowerBuffW changes in place.
 */
#include "Wide.h"
#include "forms/Platform.h"

#include <windows.h>

std::string Platform::LowerCase(std::string_view utf8)
{
    std::wstring wide = WideFromUtf8(utf8);
    CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return Utf8FromWide(wide);
}
