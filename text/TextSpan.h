#pragma once

// A span of a text between two places, in UTF-16 code units: a row, a selection, a word, a unit
// an assistive tool reads by. start == end is a place alone.

#include <algorithm>
#include <cstddef>

struct TextSpan
{
    std::size_t start = 0;
    std::size_t end = 0;

    constexpr bool Empty() const { return start == end; }
    constexpr std::size_t Length() const { return end - start; }
    constexpr bool Contains(std::size_t index) const { return index >= start && index < end; }
    // What of this span lies within other; empty, at the nearer edge, where they do not meet.
    constexpr TextSpan Within(TextSpan other) const
    {
        const std::size_t from = std::clamp(start, other.start, other.end);
        return {from, std::clamp(end, from, other.end)};
    }
    friend constexpr bool operator==(const TextSpan&, const TextSpan&) = default;
};
