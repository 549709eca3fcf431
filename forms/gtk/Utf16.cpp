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

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string utf16;
    utf16.reserve(utf8.size());
    const char* end = utf8.data() + utf8.size();
    for (const char* p = utf8.data(); p < end; p = g_utf8_next_char(p))
    {
        const gunichar c = g_utf8_get_char(p);
        if (c < 0x10000)
        {
            utf16 += static_cast<char16_t>(c);
        }
        else
        {
            utf16 += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            utf16 += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return utf16;
}

int Utf16Length(std::string_view utf8, int characterCount)
{
    int length = 0;
    const char* end = utf8.data() + utf8.size();
    for (const char* p = utf8.data(); p < end && characterCount > 0; p = g_utf8_next_char(p))
    {
        length += Utf16Width(static_cast<unsigned char>(*p));
        --characterCount;
    }
    return length;
}

int CharacterCount(std::string_view utf8, int utf16Length)
{
    int count = 0;
    const char* end = utf8.data() + utf8.size();
    for (const char* p = utf8.data(); p < end && utf16Length > 0; p = g_utf8_next_char(p))
    {
        utf16Length -= Utf16Width(static_cast<unsigned char>(*p));
        ++count;
    }
    return count;
}
