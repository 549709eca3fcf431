// The platform's converter, which the program uses on Windows, against ours, which it uses
// elsewhere: the bytes must be the same for every input.

#include "FuzzCorpus.h"
#include "Utf16Samples.h"
#include "conversion/HexEscape.h"
#include "conversion/Utf8Encoder.h"

#include <gtest/gtest.h>

namespace
{

TEST(PlatformConverter, AgreesWithOursOnEveryCodePointAndEveryLoneSurrogate)
{
    // Surrogates lie below 0x10000, so Utf16Of turns each into a single, unpaired unit.
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint)
    {
        const std::u16string text = Utf16Of(codePoint);
        ASSERT_EQ(TextToUtf8(text), EncodeUtf8(text))
            << "U+" << std::hex << static_cast<unsigned>(codePoint);
    }
}

TEST(PlatformConverter, AgreesWithOursOnRandomWellAndIllFormedText)
{
    // The fixed seed gives the same texts on each run with the same library, so the round number
    // identifies a failing one.
    RandomUtf16 samples(20261215);
    for (int round = 0; round < 100000; ++round)
    {
        const std::u16string text = samples.Next();
        ASSERT_EQ(TextToUtf8(text), EncodeUtf8(text)) << "round " << round;
    }
}

TEST(PlatformConverter, AgreesWithOursOnTheFuzzersCorpus)
{
    // An empty corpus would let the loop below pass without comparing anything.
    ASSERT_GT(FuzzCorpus.size(), 10u);
    for (const std::string_view input : FuzzCorpus)
    {
        // An odd last byte is dropped: 5 bytes give 2 units.
        std::u16string text(input.size() / 2, u'\0');
        // The casts to unsigned char keep bytes from 0x80 up from being sign-extended: 3D D8 must
        // give D83D.
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char16_t>(static_cast<unsigned char>(input[2 * i]) |
                                            static_cast<unsigned char>(input[2 * i + 1]) << 8);
        ASSERT_EQ(TextToUtf8(text), EncodeUtf8(text)) << input.size() << " bytes";
    }
}

} // namespace
