#include "conversion/HexEscape.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <iconv.h>
#include <random>
#include <stdexcept>

namespace
{

std::u16string Ascii(std::string_view text)
{
    return {text.begin(), text.end()};
}

struct EncoderCase
{
    const char* name;
    std::u16string text;
    const char* escapes;
};

class EncoderCases : public testing::TestWithParam<EncoderCase>
{
};

TEST_P(EncoderCases, EscapesTheUtf8BytesOfTheText)
{
    const EncoderCase& c = GetParam();
    EXPECT_EQ(BytesToHexEscapes(TextToUtf8(c.text)), Ascii(c.escapes));
}

INSTANTIATE_TEST_SUITE_P(
    Table, EncoderCases,
    testing::Values(
        EncoderCase{"Empty", u"", ""}, EncoderCase{"Letter", u"A", "\\x41"},
        EncoderCase{"Word", u"abc", "\\x61\\x62\\x63"},
        EncoderCase{"ChineseAndCrLf", u"你好\r\n", "\\xE4\\xBD\\xA0\\xE5\\xA5\\xBD\\x0D\\x0A"},
        EncoderCase{"BareLineFeedStaysBare", u"a\nb", "\\x61\\x0A\\x62"},
        EncoderCase{"TwoByteSequence", u"\u00E9", "\\xC3\\xA9"},
        EncoderCase{"SurrogatePairIsOneSequence", u"\U0001F600", "\\xF0\\x9F\\x98\\x80"},
        EncoderCase{"TabAndDelete", u"\t\x7F", "\\x09\\x7F"},
        EncoderCase{"Nul", std::u16string(1, u'\0'), "\\x00"},
        EncoderCase{"HighestCodePoint", u"\U0010FFFF", "\\xF4\\x8F\\xBF\\xBF"},
        EncoderCase{"LoneHigh", std::u16string{0xD83D, u'a'}, "\\xEF\\xBF\\xBD\\x61"},
        EncoderCase{"LoneLow", std::u16string{u'a', 0xDE00}, "\\x61\\xEF\\xBF\\xBD"},
        EncoderCase{"HighAtTheEnd", std::u16string{u'a', 0xD83D}, "\\x61\\xEF\\xBF\\xBD"},
        EncoderCase{"ReversedPair", std::u16string{0xDE00, 0xD83D},
                    "\\xEF\\xBF\\xBD\\xEF\\xBF\\xBD"},
        EncoderCase{"TwoHighsThenLow", std::u16string{0xD83D, 0xD83D, 0xDE00},
                    "\\xEF\\xBF\\xBD\\xF0\\x9F\\x98\\x80"}),
    [](const testing::TestParamInfo<EncoderCase>& param) { return param.param.name; });

TEST(BytesToHexEscapes, WritesEveryByteAsTwoUpperCaseDigits)
{
    std::string bytes;
    std::string expected;
    for (int byte = 0; byte < 256; ++byte)
    {
        bytes.push_back(static_cast<char>(byte));
        char group[5];
        std::snprintf(group, sizeof group, "\\x%02X", byte);
        expected += group;
    }
    EXPECT_EQ(BytesToHexEscapes(bytes), Ascii(expected));
}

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

TEST(TextToUtf8, EncodesEveryCodePointLikeTheReference)
{
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint)
    {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            continue;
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
        ASSERT_EQ(TextToUtf8(text), IconvUtf8(text))
            << "U+" << std::hex << static_cast<unsigned>(codePoint);
    }
}

TEST(TextToUtf8, ReplacesUnpairedSurrogatesInRandomTextLikeTheReference)
{
    // Code units drawn mostly from the surrogate range, so that pairs, lone halves and reversed
    // pairs all occur often, with ASCII, two- and three-byte units between them.
    std::mt19937 random(20261215);
    const char16_t pool[] = {u'a',   u'\r',  u'\n',  0x00E9, 0x4F60, 0xFFFF,
                             0xD800, 0xDBFF, 0xD83D, 0xDC00, 0xDE00, 0xDFFF};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
    std::uniform_int_distribution<std::size_t> length(0, 40);
    for (int round = 0; round < 20000; ++round)
    {
        std::u16string text(length(random), u'\0');
        for (char16_t& unit : text)
            unit = pool[pick(random)];
        ASSERT_EQ(TextToUtf8(text), ReferenceUtf8(text)) << "round " << round;
    }
}

} // namespace
