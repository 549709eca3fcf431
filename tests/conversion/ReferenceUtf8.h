#pragma once

// The reference for our UTF-8: glibc's iconv, an independent implementation of standard UTF-8,
// for the well-formed runs of a text, and EF BF BD for each unpaired surrogate.

#include <iconv.h>
#include <stdexcept>
#include <string>
#include <string_view>

// glibc's iconv, which takes only well-formed UTF-16. The converter is opened once: the
// fuzzer calls this millions of times.
inline std::string IconvUtf8(std::u16string_view text)
{
    static const iconv_t converter = iconv_open("UTF-8", "UTF-16LE");
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv_open");
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string in(text.size() * 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        in[2 * i] = static_cast<char>(text[i] & 0xFF);
        in[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    std::string out(text.size() * 3 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        inLeft != 0)
        throw std::runtime_error("iconv refused well-formed text");
    out.resize(out.size() - outLeft);
    return out;
}

// Any UTF-16: the well-formed runs through iconv, each unpaired surrogate as EF BF BD.
inline std::string ReferenceUtf8(std::u16string_view text)
{
    const auto isHigh = [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    const auto isLow = [](char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    std::string bytes;
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (isHigh(text[i]) && i + 1 < text.size() && isLow(text[i + 1]))
        {
            ++i;
            continue;
        }
        if (isHigh(text[i]) || isLow(text[i]))
        {
            bytes += IconvUtf8(text.substr(runStart, i - runStart));
            bytes += "\xEF\xBF\xBD";
            runStart = i + 1;
        }
    }
    return bytes + IconvUtf8(text.substr(runStart));
}
