#include "HexEscape.h"

#include <climits>
#include <new>
#include <windows.h>

// The platform's converter, asked once for the length and once for the bytes. Without
// WC_ERR_INVALID_CHARS it cannot refuse ill-formed text, so a failure can only be a lack of
// memory or a text too long for its int-sized lengths.
std::string TextToUtf8(std::u16string_view text)
{
    if (text.empty())
        return {};
    if (text.size() > INT_MAX / 3)
        throw std::bad_alloc();
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int units = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, units, nullptr, 0, nullptr, nullptr);
    if (length == 0)
        throw std::bad_alloc();
    std::string bytes;
    // The converter writes every byte: the string is not filled first. (The size handed to the
    // callback can be the capacity, larger, in libstdc++ 12.)
    const auto size = static_cast<std::size_t>(length);
    bytes.resize_and_overwrite(size,
                               [&](char* out, std::size_t)
                               {
                                   WideCharToMultiByte(CP_UTF8, 0, wide, units, out, length,
                                                       nullptr, nullptr);
                                   return size;
                               });
    return bytes;
}
