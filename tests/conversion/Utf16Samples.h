#pragma once

// UTF-16 inputs for comparing a converter with a reference.

#include <random>
#include <string>

// The code units of one code point: one unit, or a surrogate pair beyond the BMP.
inline std::u16string Utf16Of(char32_t codePoint)
{
    std::u16string text;
    if (codePoint < 0x10000)
    {
        text.push_back(static_cast<char16_t>(codePoint));
    }
    else
    {
        text.push_back(static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)));
        text.push_back(static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
    }
    return text;
}

// Random strings of code units drawn mostly from the surrogate range, so that pairs, lone
// halves and reversed pairs all occur often, with one-, two- and three-byte units between them;
// each unit repeated a few times, so that runs of one kind occur as well as mixtures.
class RandomUtf16
{
public:
    explicit RandomUtf16(unsigned seed) : random_(seed) {}

    std::u16string Next()
    {
        static constexpr char16_t pool[] = {u'a',   u'\r',  u'\n',  0x00E9, 0x4F60, 0xFFFF,
                                            0xD800, 0xDBFF, 0xD83D, 0xDC00, 0xDE00, 0xDFFF};
        std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
        std::uniform_int_distribution<std::size_t> length(0, 40);
        std::uniform_int_distribution<std::size_t> repeat(1, 10);
        std::u16string text;
        for (std::size_t runs = length(random_); runs > 0; --runs)
            text.append(repeat(random_), pool[pick(random_)]);
        return text;
    }

private:
    std::mt19937 random_;
};
