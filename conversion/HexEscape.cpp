#include "HexEscape.h"

#include "Sse2.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace
{

using Escape = std::array<char16_t, 4>;
constexpr std::size_t EscapeLength = std::tuple_size_v<Escape>;

// All 256 escapes made once, so that escaping a byte is one eight-byte copy instead of two
// divisions and a formatting call.
constexpr std::array<Escape, 256> MakeEscapeTable()
{
    constexpr char16_t digits[] = u"0123456789ABCDEF";
    std::array<Escape, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte)
        table[byte] = {u'\\', u'x', digits[byte >> 4], digits[byte & 0xF]};
    return table;
}

constexpr std::array<Escape, 256> EscapeTable = MakeEscapeTable();

#if defined(KELVORN_SSE2)
// Sixteen bytes at a time: their digits are computed side by side and interleaved with the
// "\\x" prefixes, 128 bytes of output in eight stores. The output is several times larger than
// the input, so the stores are the cost that remains. Streaming, they go past the caches, which
// then need not read in each line of memory before it is written.
template <bool Streaming> const char* EscapeBlocksAs(const char* in, const char* end, char16_t* out)
{
    const __m128i lowNibble = _mm_set1_epi8(0x0F);
    const __m128i nine = _mm_set1_epi8(9);
    const __m128i zeroDigit = _mm_set1_epi8('0');
    const __m128i letterGap = _mm_set1_epi8('A' - '0' - 10);
    const __m128i prefix = _mm_set1_epi16(static_cast<short>('\\' | 'x' << 8));
    const __m128i zero = _mm_setzero_si128();
    auto digit = [&](__m128i nibble)
    {
        const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(nibble, nine), letterGap);
        return _mm_add_epi8(_mm_add_epi8(nibble, zeroDigit), letters);
    };
    auto put = [](char16_t* at, __m128i units)
    {
        if constexpr (Streaming)
            _mm_stream_si128(reinterpret_cast<__m128i*>(at), units);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), units);
    };
    auto store = [&](char16_t* at, __m128i groups)
    {
        put(at, _mm_unpacklo_epi8(groups, zero));
        put(at + 8, _mm_unpackhi_epi8(groups, zero));
    };
    for (; end - in >= 16; in += 16, out += 16 * EscapeLength)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i high = digit(_mm_and_si128(_mm_srli_epi16(bytes, 4), lowNibble));
        const __m128i low = digit(_mm_and_si128(bytes, lowNibble));
        const __m128i pairs0 = _mm_unpacklo_epi8(high, low);
        const __m128i pairs1 = _mm_unpackhi_epi8(high, low);
        store(out, _mm_unpacklo_epi16(prefix, pairs0));
        store(out + 16, _mm_unpackhi_epi16(prefix, pairs0));
        store(out + 32, _mm_unpacklo_epi16(prefix, pairs1));
        store(out + 48, _mm_unpackhi_epi16(prefix, pairs1));
    }
    if constexpr (Streaming)
        _mm_sfence();
    return in;
}

const char* EscapeBlocks(const char* in, const char* end, char16_t* out, bool pastTheCaches)
{
    const auto misaligned = [](const char16_t* at)
    { return reinterpret_cast<std::uintptr_t>(at) % sizeof(__m128i); };
    if (!pastTheCaches || misaligned(out) % (EscapeLength * sizeof(char16_t)) != 0)
        return EscapeBlocksAs<false>(in, end, out);
    // A streamed store must be aligned: one escape first where it is not.
    if (misaligned(out) != 0)
    {
        std::memcpy(out, EscapeTable[static_cast<unsigned char>(*in++)].data(), sizeof(Escape));
        out += EscapeLength;
    }
    return EscapeBlocksAs<true>(in, end, out);
}
#else
const char* EscapeBlocks(const char* in, const char*, char16_t*, bool)
{
    return in;
}
#endif

void WriteEscapes(std::string_view bytes, char16_t* out, bool pastTheCaches)
{
    const char* end = bytes.data() + bytes.size();
    const char* in = EscapeBlocks(bytes.data(), end, out, pastTheCaches);
    out += (in - bytes.data()) * EscapeLength;
    for (; in < end; ++in, out += EscapeLength)
        std::memcpy(out, EscapeTable[static_cast<unsigned char>(*in)].data(), sizeof(Escape));
}

// Escapes of this many bytes and more (128 MiB of them) are streamed. Smaller ones are read
// back at once, compared with what the lower box shows and wrapped, and are best left in the
// cache they were written to.
constexpr std::size_t StreamedFrom = std::size_t{16} << 20;

} // namespace

void WriteHexEscapes(std::string_view bytes, char16_t* out)
{
    WriteEscapes(bytes, out, bytes.size() >= StreamedFrom);
}

void WriteHexEscapesPastTheCaches(std::string_view bytes, char16_t* out)
{
    WriteEscapes(bytes, out, true);
}

HexEscapes::HexEscapes(std::string bytes) : bytes_(std::move(bytes))
{
    // In a 32-bit build a string holds at most 2 GiB, the escapes of 256 MiB: more is a lack of
    // memory like any other. Unchecked, the length would overflow there.
    if (bytes_.size() > std::u16string().max_size() / EscapeLength)
        throw std::bad_alloc();
}

// Written where the caches keep them: the reader compares each block at once.
void HexEscapes::Write(std::size_t first, std::size_t count, char16_t* out) const
{
    WriteEscapes(std::string_view(bytes_).substr(first / EscapeLength, count / EscapeLength), out,
                 false);
}

HexEscapes::operator std::u16string() const
{
    std::u16string escapes;
    // Every character is written below: the string is not filled first.
    const std::size_t length = size();
    escapes.resize_and_overwrite(length,
                                 [this, length](char16_t* out, std::size_t)
                                 {
                                     WriteHexEscapes(bytes_, out);
                                     return length;
                                 });
    return escapes;
}

bool operator==(const HexEscapes& escapes, std::u16string_view text)
{
    if (text.size() != escapes.size())
        return false;
    for (std::size_t byte = 0; byte < escapes.bytes_.size(); ++byte)
    {
        const Escape& escape = EscapeTable[static_cast<unsigned char>(escapes.bytes_[byte])];
        if (text.substr(byte * EscapeLength, EscapeLength) !=
            std::u16string_view(escape.data(), EscapeLength))
            return false;
    }
    return true;
}

HexEscapes BytesToHexEscapes(std::string bytes)
{
    return HexEscapes(std::move(bytes));
}
