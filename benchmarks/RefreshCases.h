#pragma once

// The work of the refresh benchmarks, the same on each platform: upper texts of these many CJK
// characters, in lines of 80 or as one paragraph.

#include "conversion/HexEscape.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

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

// The floor under a refresh of text, in milliseconds: the text encoded and its escapes written
// once, into memory that is already there, which is what any refresh must at least do. For a
// paste, the pasted text also decoded once from what the clipboard holds: made by made(). The
// median of a few runs, after one that brings the memory in.
template <typename Made> double FloorOf(Made made)
{
    std::vector<char16_t> escapes;
    std::vector<double> times;
    for (int run = 0; run < 6; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto& text = made();
        const std::string bytes = TextToUtf8(text);
        if (escapes.empty())
            escapes.resize(bytes.size() * 4);
        WriteHexEscapes(bytes, escapes.data());
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        if (run > 0)
            times.push_back(took.count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline double RefreshFloor(const std::u16string& text)
{
    return FloorOf([&]() -> const std::u16string& { return text; });
}
