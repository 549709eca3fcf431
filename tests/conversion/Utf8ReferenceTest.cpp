// Our converter against glibc's iconv, an independent implementation of standard UTF-8.

#include "Utf16Samples.h"
#include "conversion/HexEscape.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <stdexcept>

namespace
{

// The reference converter: glibc's iconv, which takes only well-formed UTF-16.
std::string IconvUtf8(std::u16string_view text)
{
    iconv_t converter = iconv_open("UTF-8", "UTF-16LE");
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv_open");
    std::string in(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    std::string out(text.size() * 3 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0)
        throw std::runtime_error("iconv refused well-formed text");
    out.resize(out.size() - outLeft);
    return out;
}

bool IsHigh(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLow(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Any UTF-16: the well-formed runs through iconv, each unpaired surrogate as EF BF BD.
std::string ReferenceUtf8(std::u16string_view text)
{
    std::string bytes;
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1]))
        {
            ++i;
            continue;
        }
        if (IsHigh(text[i]) || IsLow(text[i]))
        {
            bytes += IconvUtf8(text.substr(runStart, i - runStart));
            bytes += "\xEF\xBF\xBD";
            runStart = i + 1;
        }
    }
    return bytes + IconvUtf8(text.substr(runStart));
}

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
