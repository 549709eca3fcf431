#include "Surrogates.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

constexpr std::size_t BlockUnits = 8;

#if defined(__SSE2__)
bool HoldsSurrogate(const char16_t* block)
{
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    const __m128i halves = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xF800)));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(halves, _mm_set1_epi16(static_cast<short>(0xD800)))) !=
           0;
}
#else
bool HoldsSurrogate(const char16_t* block)
{
    bool found = false;
    for (std::size_t index = 0; index < BlockUnits; ++index)
        found |= (block[index] & 0xF800) == 0xD800;
    return found;
}
#endif

} // namespace

// A pair is a high half followed by a low one wherever it stands: the low half of a pair is no
// high half, so counting every such neighbouring two counts the pairs.
std::size_t SurrogatePairs(std::u16string_view text)
{
    std::size_t pairs = 0;
    std::size_t index = 0;
    for (; index + BlockUnits <= text.size(); index += BlockUnits)
        if (HoldsSurrogate(text.data() + index))
            for (std::size_t at = index; at < index + BlockUnits; ++at)
                pairs += PairAt(text, at);
    for (; index < text.size(); ++index)
        pairs += PairAt(text, index);
    return pairs;
}
