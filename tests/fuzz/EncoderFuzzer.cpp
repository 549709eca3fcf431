// Differential fuzzing of the encoder: any UTF-16 in, and every property of the output checked
// against glibc's iconv, an independent UTF-8 encoder, and against the escapes read back.
//
// The input's bytes are the text's code units, little-endian; an odd last byte is dropped.

#include "conversion/HexEscape.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <string>

namespace
{

void Require(bool holds)
{
    if (!holds)
        std::abort();
}

bool IsHigh(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLow(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// glibc's iconv for a run of well-formed UTF-16.
void AppendIconv(std::string& out, std::u16string_view text)
{
    static const iconv_t converter = iconv_open("UTF-8", "UTF-16LE");
    Require(converter != reinterpret_cast<iconv_t>(-1));
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string in(text.size() * 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        in[2 * i] = static_cast<char>(text[i] & 0xFF);
        in[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    std::string converted(text.size() * 3 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = converted.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = converted.size();
    Require(iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1));
    Require(inLeft == 0);
    out.append(converted.data(), converted.size() - outLeft);
}

// Standard UTF-8 for the well-formed runs, EF BF BD for each unpaired surrogate.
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
            AppendIconv(bytes, text.substr(runStart, i - runStart));
            bytes += "\xEF\xBF\xBD";
            runStart = i + 1;
        }
    }
    AppendIconv(bytes, text.substr(runStart));
    return bytes;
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
