#include "DisplayText.h"

#include "conversion/Utf8Encoder.h"

#include <cstring>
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

} // namespace

// The encoder already writes a lone surrogate as the replacement character, many characters a
// step. Only NUL, rare, is put right afterwards: in UTF-8 no other character has a zero byte.
std::string DisplayUtf8(std::u16string_view text)
{
    std::string utf8 = EncodeUtf8(text);
    std::size_t nul = utf8.find('\0');
    if (nul == std::string::npos)
        return utf8;
    std::string shown(utf8, 0, nul);
    for (; nul < utf8.size(); ++nul)
        if (utf8[nul] == '\0')
            Append(shown, 0);
        else
            shown += utf8[nul];
    return shown;
}

// Written straight into GLib's memory: a paste that a screen reader hears is read out whole,
// hundreds of megabytes in the lower box, and a copy more would double what it costs.
char* DisplayUtf8Copy(std::u16string_view text)
{
    const std::size_t length = EncodedUtf8Length(text);
    auto* utf8 = static_cast<char*>(g_try_malloc(length + 1));
    if (utf8 == nullptr)
        return nullptr;
    EncodeUtf8(text, utf8);
    utf8[length] = '\0';
    if (std::memchr(utf8, '\0', length) == nullptr)
        return utf8;
    g_free(utf8);
    const std::string shown = DisplayUtf8(text);
    return g_strndup(shown.data(), shown.size());
}

std::string DisplayUtf8(std::u32string_view text)
{
    std::string utf8;
    for (const char32_t c : text)
        Append(utf8, c);
    return utf8;
}
