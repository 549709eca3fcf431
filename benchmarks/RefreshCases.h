#pragma once

// The work of the refresh benchmarks, the same on each platform: upper texts of these many CJK
// characters, in lines of 80 or as one paragraph.

#include <string>

inline std::u16string UpperText(long length, bool inLines = true)
{
    std::u16string text;
    for (long i = 0; i < length; ++i)
    {
        if (inLines && i > 0 && i % 80 == 0)
            text += u"\r\n";
        text += static_cast<char16_t>(0x4E00 + i % 20000);
    }
    return text;
}
