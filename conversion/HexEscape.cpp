#include "HexEscape.h"

#include <array>
#include <cstring>

namespace
{

constexpr bool IsSurrogate(char32_t unit)
{
    return (unit & 0xF800) == 0xD800;
}
constexpr bool IsHighSurrogate(char32_t unit)
{
    return (unit & 0xFC00) == 0xD800;
}
constexpr bool IsLowSurrogate(char32_t unit)
{
    return (unit & 0xFC00) == 0xDC00;
}

constexpr char32_t ReplacementCharacter = 0xFFFD;

// Hands each code point of the text to emit; an unpaired surrogate arrives as U+FFFD.
template <class Emit> void ForEachCodePoint(std::u16string_view text, Emit emit)
{
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i)
    {
        char32_t codePoint = text[i];
        if (IsSurrogate(codePoint))
        {
            if (IsHighSurrogate(codePoint) && i + 1 < size && IsLowSurrogate(text[i + 1]))
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (text[++i] - 0xDC00);
            else
                codePoint = ReplacementCharacter;
        }
        emit(codePoint);
    }
}

constexpr std::size_t Utf8Width(char32_t codePoint)
{
    if (codePoint < 0x80)
        return 1;
    if (codePoint < 0x800)
        return 2;
    if (codePoint < 0x10000)
        return 3;
    return 4;
}

char* PutUtf8(char32_t codePoint, char* out)
{
    auto put = [&out](char32_t byte) { *out++ = static_cast<char>(byte); };
    if (codePoint < 0x80)
    {
        put(codePoint);
    }
    else if (codePoint < 0x800)
    {
        put(0xC0 | codePoint >> 6);
        put(0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < 0x10000)
    {
        put(0xE0 | codePoint >> 12);
        put(0x80 | (codePoint >> 6 & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
    else
    {
        put(0xF0 | codePoint >> 18);
        put(0x80 | (codePoint >> 12 & 0x3F));
        put(0x80 | (codePoint >> 6 & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
    return out;
}

using Escape = std::array<char16_t, 4>;

// All 256 escapes made once, so that escaping a byte is one eight-byte copy instead of two
// divisions and a formatting call.
constexpr std::array<Escape, 256> MakeEscapeTable()
{
    constexpr char16_t digits[] = u"0123456789ABCDEF";
    std::array<Escape, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte)
        table[byte] = {u'\\', u'x', digits[byte >> 4], digits[byte & 0xF]};
    return table;
}

constexpr std::array<Escape, 256> EscapeTable = MakeEscapeTable();

} // namespace

std::string TextToUtf8(std::u16string_view text)
{
    std::size_t length = 0;
    ForEachCodePoint(text, [&length](char32_t codePoint) { length += Utf8Width(codePoint); });

    std::string bytes(length, '\0');
    char* out = bytes.data();
    ForEachCodePoint(text, [&out](char32_t codePoint) { out = PutUtf8(codePoint, out); });
    return bytes;
}

std::u16string BytesToHexEscapes(std::string_view bytes)
{
    std::u16string escapes(bytes.size() * std::tuple_size_v<Escape>, u'\0');
    char16_t* out = escapes.data();
    for (const char byte : bytes)
    {
        std::memcpy(out, EscapeTable[static_cast<unsigned char>(byte)].data(), sizeof(Escape));
        out += std::tuple_size_v<Escape>;
    }
    return escapes;
}
