#include "CommonSpans.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

// glibc chooses a memcmp for the processor it runs on, as fast as memory; msvcrt's, which the
// Windows builds use, compares a byte at a time under Wine, and is bettered there by SSE2.
#if defined(__SSE2__) && !defined(__GLIBC__)
#define KELVORN_COMPARE_SSE2 1
#include <emmintrin.h>
#endif

namespace
{

#if defined(KELVORN_COMPARE_SSE2)
// Sixty-four bytes a step: four loads from each text, and one test of all four comparisons.
constexpr std::size_t StepUnits = 64 / sizeof(char16_t);

__m128i Load(const char16_t* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

bool StepEqual(const char16_t* a, const char16_t* b)
{
    __m128i equal = _mm_cmpeq_epi8(Load(a), Load(b));
    for (int part = 1; part < 4; ++part)
        equal = _mm_and_si128(equal, _mm_cmpeq_epi8(Load(a + 8 * part), Load(b + 8 * part)));
    return _mm_movemask_epi8(equal) == 0xFFFF;
}

// A bit for each of the step's bytes, first byte lowest, set where the two differ.
std::uint64_t DifferingBytes(const char16_t* a, const char16_t* b)
{
    std::uint64_t differing = 0;
    for (int part = 0; part < 4; ++part)
    {
        const int equal = _mm_movemask_epi8(_mm_cmpeq_epi8(Load(a + 8 * part), Load(b + 8 * part)));
        differing |= static_cast<std::uint64_t>(~equal & 0xFFFF) << (16 * part);
    }
    return differing;
}

// In a step that differs somewhere: the units that agree from its start, and from its end.
std::size_t AgreeingFromStart(const char16_t* a, const char16_t* b)
{
    return static_cast<std::size_t>(std::countr_zero(DifferingBytes(a, b))) / sizeof(char16_t);
}

std::size_t AgreeingFromEnd(const char16_t* a, const char16_t* b)
{
    return static_cast<std::size_t>(std::countl_zero(DifferingBytes(a, b))) / sizeof(char16_t);
}
#else
constexpr std::size_t StepUnits = 4096;

bool StepEqual(const char16_t* a, const char16_t* b)
{
    return std::memcmp(a, b, StepUnits * sizeof(char16_t)) == 0;
}

std::size_t AgreeingFromStart(const char16_t* a, const char16_t* b)
{
    std::size_t units = 0;
    while (a[units] == b[units])
        ++units;
    return units;
}

std::size_t AgreeingFromEnd(const char16_t* a, const char16_t* b)
{
    std::size_t units = 0;
    while (a[StepUnits - 1 - units] == b[StepUnits - 1 - units])
        ++units;
    return units;
}
#endif

} // namespace

std::size_t CommonPrefix(std::u16string_view a, std::u16string_view b)
{
    const std::size_t size = std::min(a.size(), b.size());
    std::size_t length = 0;
    for (; length + StepUnits <= size; length += StepUnits)
        if (!StepEqual(a.data() + length, b.data() + length))
            return length + AgreeingFromStart(a.data() + length, b.data() + length);
    while (length < size && a[length] == b[length])
        ++length;
    return length;
}

std::size_t CommonSuffix(std::u16string_view a, std::u16string_view b, std::size_t limit)
{
    limit = std::min({limit, a.size(), b.size()});
    const char16_t* aEnd = a.data() + a.size();
    const char16_t* bEnd = b.data() + b.size();
    std::size_t length = 0;
    for (; length + StepUnits <= limit; length += StepUnits)
    {
        const char16_t* aStep = aEnd - length - StepUnits;
        const char16_t* bStep = bEnd - length - StepUnits;
        if (!StepEqual(aStep, bStep))
            return length + AgreeingFromEnd(aStep, bStep);
    }
    while (length < limit && aEnd[-1 - static_cast<std::ptrdiff_t>(length)] ==
                                 bEnd[-1 - static_cast<std::ptrdiff_t>(length)])
        ++length;
    return length;
}

BlockwiseCommonSpans::BlockwiseCommonSpans(std::u16string_view before, std::size_t afterSize)
    : before_(before), afterSize_(afterSize)
{
}

void BlockwiseCommonSpans::Compare(std::size_t first, const char16_t* block, std::size_t count)
{
    if (!prefixEnded_)
    {
        const std::size_t comparable =
            first < before_.size() ? std::min(count, before_.size() - first) : 0;
        const std::size_t agreeing =
            CommonPrefix(std::u16string_view(block, comparable), before_.substr(first, comparable));
        prefix_ = first + agreeing;
        if (agreeing == count)
            return;
        prefixEnded_ = true;
        // The suffix lies beyond the prefix in both texts.
        const std::size_t limit = std::min(before_.size(), afterSize_) - prefix_;
        suffixFrom_ = afterSize_ - limit;
        lastDifferenceEnd_ = suffixFrom_;
    }
    CompareEnds(first, block, count);
}

// The part of the block from suffixFrom_ on, against the old text's units as far from its end.
void BlockwiseCommonSpans::CompareEnds(std::size_t first, const char16_t* block, std::size_t count)
{
    const std::size_t from = std::max(first, suffixFrom_);
    if (from >= first + count)
        return;
    const std::size_t length = first + count - from;
    const std::size_t counterpart = from - afterSize_ + before_.size();
    const std::size_t agreeing = CommonSuffix(std::u16string_view(block + (from - first), length),
                                              before_.substr(counterpart, length), length);
    if (agreeing < length)
        lastDifferenceEnd_ = first + count - agreeing;
}

std::size_t BlockwiseCommonSpans::Prefix() const
{
    return prefix_;
}

std::size_t BlockwiseCommonSpans::Suffix() const
{
    return prefixEnded_ ? afterSize_ - lastDifferenceEnd_ : 0;
}
