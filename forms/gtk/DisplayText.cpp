/*
 * Encodes UTF-16 or UTF-32 text as UTF-8, one character at a time. Append substitutes undrawable
 * characters before encoding; the UTF-16 overload first joins surrogate pairs and copies nonzero
 * ASCII directly.
 */
#include "DisplayText.h"

#include <glib.h>

namespace
{

char32_t Displayed(char32_t c)
{
    if (c == 0)
        return U'\u2400';
    if (c >= 0xD800 && c <= 0xDFFF)
        return U'\uFFFD';
    return c;
}

void Append(std::string& utf8, char32_t c)
{
    // g_unichar_to_utf8 writes at most six bytes and no terminator, so its returned length bounds
    // the append.
    char bytes[6];
    utf8.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(Displayed(c), bytes)));
}

bool IsPair(std::u16string_view text, std::size_t index)
{
    // A high surrogate ending the text fails the bounds check before the next unit is read.
    return text[index] >= 0xD800 && text[index] <= 0xDBFF && index + 1 < text.size() &&
           text[index + 1] >= 0xDC00 && text[index + 1] <= 0xDFFF;
}

} // namespace

std::string DisplayUtf8(std::u16string_view text)
{
    std::string utf8;
    utf8.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index)
    {
        const char16_t c = text[index];
        if (c < 0x80 && c != 0)
            utf8 += static_cast<char>(c);
        else if (IsPair(text, index))
        {
            // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            Append(utf8, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[index + 1] - 0xDC00));
            ++index;
        }
        else
            Append(utf8, c);
    }
    return utf8;
}

std::string DisplayUtf8(std::u32string_view text)
{
    std::string utf8;
    for (const char32_t c : text)
        Append(utf8, c);
    return utf8;
}
