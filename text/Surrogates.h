#pragma once

// UTF-16's surrogate pairs, as the text engine and the views that draw it meet them: a pair is
// one character in two code units; a half without its partner is a character of its own.

#include <cstddef>
#include <string_view>

constexpr bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

constexpr char32_t CodePointOfPair(char16_t high, char16_t low)
{
    return 0x10000 + ((char32_t{high} - 0xD800) << 10) + (char32_t{low} - 0xDC00);
}

// Whether a pair starts at index.
constexpr bool PairAt(std::u16string_view text, std::size_t index)
{
    return index + 1 < text.size() && IsHighSurrogate(text[index]) &&
           IsLowSurrogate(text[index + 1]);
}

// One code point on from index, a pair whole, and one back.
constexpr std::size_t NextCodePoint(std::u16string_view text, std::size_t index)
{
    return index + (PairAt(text, index) ? 2 : 1);
}

constexpr std::size_t PreviousCodePoint(std::u16string_view text, std::size_t index)
{
    return index - (index >= 2 && PairAt(text, index - 2) ? 2 : 1);
}

// Read for every edit and refresh of a long text, which rarely holds any: blocks without a
// surrogate are passed over many units at a time.
std::size_t SurrogatePairs(std::u16string_view text);
