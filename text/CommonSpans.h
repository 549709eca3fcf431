#pragma once

// How far two texts agree from their starts and from their ends. A keystroke compares every
// unit of megabytes of escapes with those a box shows, so both run at the speed of memory on
// every platform, whatever the C library's memcmp does there.

#include <cstddef>
#include <string_view>

std::size_t CommonPrefix(std::u16string_view a, std::u16string_view b);
// At most limit units.
std::size_t CommonSuffix(std::u16string_view a, std::u16string_view b, std::size_t limit);

// The same for a text that comes block by block, as it is written: each block is compared
// with the other text as it comes, and the spans are known once the last has.
class BlockwiseCommonSpans
{
public:
    BlockwiseCommonSpans(std::u16string_view before, std::size_t afterSize);
    // The next block of the new text: units [first, first + count) of it, in order.
    void Compare(std::size_t first, const char16_t* block, std::size_t count);
    // The units that agree from the start, and those that agree from the end and lie beyond
    // them in both texts, as CommonPrefix and CommonSuffix would count them.
    std::size_t Prefix() const;
    std::size_t Suffix() const;

private:
    void CompareEnds(std::size_t first, const char16_t* block, std::size_t count);

    std::u16string_view before_;
    std::size_t afterSize_;
    // Until a unit differs, the units that agree so far.
    std::size_t prefix_ = 0;
    bool prefixEnded_ = false;
    // Once it has: the first unit of the new text that the suffix may begin with, and the end
    // of the last unit since then that differs from its counterpart at the old text's end.
    std::size_t suffixFrom_ = 0;
    std::size_t lastDifferenceEnd_ = 0;
};
