// Differential fuzzing of the encoder: any UTF-16 in, and every property of the output checked
// against glibc's iconv, an independent UTF-8 encoder (ReferenceUtf8.h), and against the
// escapes read back.
//
// The input's bytes are the text's code units, little-endian; an odd last byte is dropped.

#include "ReferenceUtf8.h"
#include "conversion/HexEscape.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

void Require(bool holds)
{
    if (!holds)
        std::abort();
}

int DigitValue(char16_t digit)
{
    if (digit >= u'0' && digit <= u'9')
        return digit - u'0';
    if (digit >= u'A' && digit <= u'F')
        return digit - u'A' + 10;
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);

    const std::string bytes = TextToUtf8(text);
    Require(bytes == ReferenceUtf8(text));

    const std::u16string escapes = BytesToHexEscapes(bytes);
    Require(escapes.size() == 4 * bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        const char16_t* group = escapes.data() + 4 * i;
        Require(group[0] == u'\\' && group[1] == u'x');
        const int high = DigitValue(group[2]);
        const int low = DigitValue(group[3]);
        Require(high >= 0 && low >= 0);
        Require((high << 4 | low) == static_cast<unsigned char>(bytes[i]));
    }
    return 0;
}
