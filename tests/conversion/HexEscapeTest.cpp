#include "conversion/HexEscape.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <new>

namespace
{

std::u16string Ascii(std::string_view text)
{
    return {text.begin(), text.end()};
}

// The escapes are written with doubled backslashes, so "\\x41" stands for the four characters
// \x41.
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

// An unpaired surrogate becomes EF BF BD, and pairing restarts at the next unit: in D83D D83D DE00
// the first unit is replaced and the other two form F0 9F 98 80. The names become part of the test
// names, so they must be unique and made of letters and digits.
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

// Every length, so that every split between whole blocks and the bytes after them is seen.
TEST(BytesToHexEscapes, WritesEveryByteAsTwoUpperCaseDigits)
{
    std::string bytes;
    std::string expected;
    for (int byte = 0; byte < 256; ++byte)
    {
        bytes.push_back(static_cast<char>(byte));
        // Four characters and the terminating null.
        char group[5];
        std::snprintf(group, sizeof group, "\\x%02X", byte);
        expected += group;
    }
    // A prefix of n bytes must give the first 4n characters, from none at length 0 to 1024 at
    // length 256.
    for (std::size_t length = 0; length <= bytes.size(); ++length)
        ASSERT_EQ(BytesToHexEscapes(bytes.substr(0, length)), Ascii(expected.substr(0, 4 * length)))
            << length << " bytes";
}

// Escapes written a block at a time, as a text box takes them, are the escapes of the string
// read whole, wherever a block starts and however long it is; and they compare equal to that
// string and to no other.
TEST(HexEscapes, WriteAnyBlockOfTheirTextAndCompareAsIt)
{
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
        bytes.push_back(static_cast<char>(i * 37 + i / 7));
    const HexEscapes escapes = BytesToHexEscapes(bytes);
    const std::u16string whole = escapes;
    ASSERT_EQ(whole.size(), 4 * bytes.size());
    for (const std::size_t block : {4, 8, 64, 68, 4000})
        for (std::size_t first = 0; first < whole.size(); first += block)
        {
            const std::size_t count = std::min(block, whole.size() - first);
            std::u16string written(count + 1, u'~');
            escapes.Write(first, count, written.data());
            ASSERT_EQ(written, whole.substr(first, count) + u'~') << first << " " << block;
        }
    EXPECT_TRUE(escapes == whole);
    std::u16string other = whole;
    other[whole.size() - 1] = u'0';
    EXPECT_FALSE(escapes == other);
    EXPECT_FALSE(escapes == whole.substr(4));
    EXPECT_TRUE(BytesToHexEscapes("") == u"");
}

// Escapes streamed past the caches go in stores that must be aligned: each way the output may
// stand, and a length that leaves bytes after the whole blocks.
TEST(WriteHexEscapesPastTheCaches, WritesEveryEscapeWhereverTheyStand)
{
    std::string bytes((std::size_t{1} << 20) + 21, '\0');
    std::u16string expected;
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        // Seven is odd, so 256 bytes in a row take every value, and i / 256 shifts the next 256 by
        // one: byte 0 is 0, byte 256 is 1. Output written to the wrong block therefore shows.
        bytes[i] = static_cast<char>(i * 7 + i / 256);
        char group[5];
        std::snprintf(group, sizeof group, "\\x%02X", static_cast<unsigned char>(bytes[i]));
        expected += Ascii(group);
    }
    // Offsets count two-byte units, so the output starts 0, 2, 8 or 10 bytes into the buffer.
    for (const std::size_t offset : {0, 1, 4, 5})
    {
        // The tildes before and after the output reveal a write outside its range.
        std::u16string memory(offset + expected.size() + 1, u'~');
        WriteHexEscapesPastTheCaches(bytes, memory.data() + offset);
        ASSERT_EQ(memory, std::u16string(offset, u'~') + expected + u'~') << "offset " << offset;
    }
}

// A 32-bit string holds the escapes of at most 256 MiB; a 64-bit one cannot be given that many.
TEST(BytesToHexEscapes, MoreEscapesThanAStringHoldsAreALackOfMemory)
{
    if (sizeof(std::size_t) > 4)
        GTEST_SKIP() << "a 64-bit build";
    // The smallest count whose escapes, four units a byte, exceed the longest string.
    const std::string bytes(std::u16string().max_size() / 4 + 1, 'a');
    EXPECT_THROW(BytesToHexEscapes(bytes), std::bad_alloc);
}

} // namespace
