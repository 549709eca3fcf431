#include "Utf8Encoder.h"

#include <cstdint>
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

// Four code units at a time while they are all ASCII: text is mostly ASCII or mostly not, and
// a run of ASCII then costs one test and four one-byte stores per four characters.
constexpr std::size_t AsciiBlock = 4;

bool IsAsciiBlock(const char16_t* units)
{
    std::uint64_t block;
    std::memcpy(&block, units, sizeof block);
    return (block & 0xFF80FF80FF80FF80) == 0;
}

// Hands each code point of the text to emit, and each block of four ASCII characters to
// emitAscii; an unpaired surrogate arrives as U+FFFD.
template <class Emit, class EmitAscii>
void ForEachCodePoint(std::u16string_view text, Emit emit, EmitAscii emitAscii)
{
    const std::size_t size = text.size();
    const char16_t* units = text.data();
    for (std::size_t i = 0; i < size; ++i)
    {
        if (i + AsciiBlock <= size && IsAsciiBlock(units + i))
        {
            emitAscii(units + i);
            i += AsciiBlock - 1;
            continue;
        }
        char32_t codePoint = units[i];
        if (IsSurrogate(codePoint))
        {
            if (IsHighSurrogate(codePoint) && i + 1 < size && IsLowSurrogate(units[i + 1]))
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (units[++i] - 0xDC00);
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

} // namespace

std::string EncodeUtf8(std::u16string_view text)
{
    std::size_t length = 0;
    ForEachCodePoint(
        text, [&length](char32_t codePoint) { length += Utf8Width(codePoint); },
        [&length](const char16_t*) { length += AsciiBlock; });

    std::string bytes;
    bytes.resize_and_overwrite(
        length,
        [text, length](char* out, std::size_t)
        {
            ForEachCodePoint(
                text, [&out](char32_t codePoint) { out = PutUtf8(codePoint, out); },
                [&out](const char16_t* units)
                {
                    for (std::size_t i = 0; i < AsciiBlock; ++i)
                        *out++ = static_cast<char>(units[i]);
                });
            return length;
        });
    return bytes;
}
