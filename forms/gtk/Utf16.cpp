#include "Utf16.h"

#include <glib.h>

namespace
{

// The UTF-16 length of the character that starts with this UTF-8 lead byte.
int Utf16Width(unsigned char lead)
{
    return lead >= 0xF0 ? 2 : 1;
}

} // namespace

// Read on every keystroke, megabytes at a time: each lead byte gives the length of its
// character, as GTK's text is valid UTF-8, and the output is sized once. A character cut off at
// the end is left out.
std::u16string Utf8ToUtf16(std::string_view utf8)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    std::size_t units = 0;
    for (std::size_t i = 0; i < size; ++i)
        if ((bytes[i] & 0xC0) != 0x80)
            units += Utf16Width(bytes[i]);
    std::u16string utf16(units, u'\0');
    char16_t* out = utf16.data();
    for (std::size_t i = 0; i < size;)
    {
        const unsigned char lead = bytes[i];
        if (lead < 0x80)
        {
            *out++ = lead;
            ++i;
            continue;
        }
        // A continuation byte without its lead is no character.
        if (lead < 0xC0)
        {
            ++i;
            continue;
        }
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (i + length > size)
            break;
        const unsigned char* next = bytes + i + 1;
        if (length == 2)
            *out++ = static_cast<char16_t>(((lead & 0x1F) << 6) | (next[0] & 0x3F));
        else if (length == 3)
            *out++ = static_cast<char16_t>(((lead & 0x0F) << 12) | ((next[0] & 0x3F) << 6) |
                                           (next[1] & 0x3F));
        else
        {
            const char32_t c = ((char32_t(lead) & 0x07) << 18) | ((next[0] & 0x3Fu) << 12) |
                               ((next[1] & 0x3Fu) << 6) | (next[2] & 0x3Fu);
            *out++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        i += length;
    }
    utf16.resize(static_cast<std::size_t>(out - utf16.data()));
    return utf16;
}
