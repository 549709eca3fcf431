#include "Utf8Encoder.h"

#include "Sse2.h"

#include <cstdint>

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

// Eight code units at a time where none is a surrogate: then every unit is a character of one,
// two or three bytes, its length is counted without a branch, and a block of ASCII is narrowed
// in one step.
constexpr std::size_t Block = 8;

// What a block of code units takes in UTF-8 beyond one byte each: one more byte for each unit
// of U+0080 and above, one more again for U+0800 and above. Negative when the block holds a
// surrogate, which needs a look at its neighbour.
#if defined(KELVORN_SSE2)
[[gnu::always_inline]] inline int ExtraBytes(const char16_t* units)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    const __m128i zero = _mm_setzero_si128();
    const __m128i surrogates =
        _mm_cmpeq_epi16(_mm_and_si128(block, _mm_set1_epi16(static_cast<short>(0xF800))),
                        _mm_set1_epi16(static_cast<short>(0xD800)));
    if (_mm_movemask_epi8(surrogates) != 0)
        return -1;
    // Saturating subtraction leaves zero exactly where a unit is at most the bound; the
    // comparisons give -1 there, and their sum counts the units within the bounds.
    const __m128i oneByte = _mm_cmpeq_epi16(_mm_subs_epu16(block, _mm_set1_epi16(0x7F)), zero);
    const __m128i upToTwo = _mm_cmpeq_epi16(_mm_subs_epu16(block, _mm_set1_epi16(0x7FF)), zero);
    __m128i sums = _mm_madd_epi16(_mm_add_epi16(oneByte, upToTwo), _mm_set1_epi16(1));
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(1, 0, 3, 2)));
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(2, 3, 0, 1)));
    return 2 * static_cast<int>(Block) + _mm_cvtsi128_si32(sums);
}

void NarrowAscii(const char16_t* units, char* out)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(block, block));
}
#else
[[gnu::always_inline]] inline int ExtraBytes(const char16_t* units)
{
    int extra = 0;
    for (std::size_t i = 0; i < Block; ++i)
    {
        if (IsSurrogate(units[i]))
            return -1;
        extra += (units[i] >= 0x80) + (units[i] >= 0x800);
    }
    return extra;
}

void NarrowAscii(const char16_t* units, char* out)
{
    for (std::size_t i = 0; i < Block; ++i)
        out[i] = static_cast<char>(units[i]);
}
#endif

// The code point at units[i], advancing i past a surrogate pair; an unpaired surrogate is
// U+FFFD.
char32_t CodePointAt(const char16_t* units, std::size_t size, std::size_t& i)
{
    const char32_t unit = units[i];
    if (!IsSurrogate(unit))
        return unit;
    if (IsHighSurrogate(unit) && i + 1 < size && IsLowSurrogate(units[i + 1]))
    {
        ++i;
        return 0x10000 + ((unit - 0xD800) << 10) + (units[i] - 0xDC00);
    }
    return ReplacementCharacter;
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

std::size_t Utf8Length(const char16_t* units, std::size_t size)
{
    std::size_t length = 0;
    std::size_t i = 0;
    while (i < size)
    {
        if (i + Block <= size)
        {
            const int extra = ExtraBytes(units + i);
            if (extra >= 0)
            {
                length += Block + static_cast<std::size_t>(extra);
                i += Block;
                continue;
            }
        }
        length += Utf8Width(CodePointAt(units, size, i));
        ++i;
    }
    return length;
}

void WriteUtf8(const char16_t* units, std::size_t size, char* out)
{
    std::size_t i = 0;
    while (i < size)
    {
        if (i + Block <= size)
        {
            const int extra = ExtraBytes(units + i);
            if (extra == 0)
            {
                NarrowAscii(units + i, out);
                out += Block;
                i += Block;
                continue;
            }
            if (extra == 2 * static_cast<int>(Block))
            {
                // Three bytes each, as for most Chinese, Japanese and Korean text.
                for (const std::size_t end = i + Block; i < end; ++i, out += 3)
                {
                    const char32_t unit = units[i];
                    out[0] = static_cast<char>(0xE0 | unit >> 12);
                    out[1] = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
                    out[2] = static_cast<char>(0x80 | (unit & 0x3F));
                }
                continue;
            }
            if (extra > 0)
            {
                for (const std::size_t end = i + Block; i < end; ++i)
                    out = PutUtf8(units[i], out);
                continue;
            }
        }
        out = PutUtf8(CodePointAt(units, size, i), out);
        ++i;
    }
}

} // namespace

std::size_t EncodedUtf8Length(std::u16string_view text)
{
    return Utf8Length(text.data(), text.size());
}

void EncodeUtf8(std::u16string_view text, char* out)
{
    WriteUtf8(text.data(), text.size(), out);
}

std::string EncodeUtf8(std::u16string_view text)
{
    const std::size_t length = Utf8Length(text.data(), text.size());
    std::string bytes;
    // Every byte is written below: the string is not filled first.
    bytes.resize_and_overwrite(length,
                               [text, length](char* out, std::size_t)
                               {
                                   WriteUtf8(text.data(), text.size(), out);
                                   return length;
                               });
    return bytes;
}
