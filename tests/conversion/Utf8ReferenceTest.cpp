// Our converter against glibc's iconv, an independent implementation of standard UTF-8.

#include "ReferenceUtf8.h"
#include "Utf16Samples.h"
#include "conversion/HexEscape.h"

#include <gtest/gtest.h>

namespace
{

// In runs of consecutive code points, so that each is met inside blocks of its own kind and
// where blocks of one kind meet another.
TEST(TextToUtf8, EncodesEveryCodePointLikeTheReference)
{
    constexpr char32_t run = 61;
    for (char32_t first = 0; first <= 0x10FFFF; first += run)
    {
        std::u16string text;
        for (char32_t codePoint = first; codePoint < first + run && codePoint <= 0x10FFFF;
             ++codePoint)
            if (codePoint < 0xD800 || codePoint > 0xDFFF)
                text += Utf16Of(codePoint);
        ASSERT_EQ(TextToUtf8(text), IconvUtf8(text))
            << "from U+" << std::hex << static_cast<unsigned>(first);
    }
}

TEST(TextToUtf8, ReplacesUnpairedSurrogatesInRandomTextLikeTheReference)
{
    RandomUtf16 samples(20261215);
    for (int round = 0; round < 20000; ++round)
    {
        const std::u16string text = samples.Next();
        ASSERT_EQ(TextToUtf8(text), ReferenceUtf8(text)) << "round " << round;
    }
}

} // namespace
