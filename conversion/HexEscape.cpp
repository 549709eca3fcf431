#include "HexEscape.h"

#include <array>
#include <cstring>

namespace
{

using Escape = std::array<char16_t, 4>;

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

} // namespace

std::u16string BytesToHexEscapes(std::string_view bytes)
{
    std::u16string escapes(bytes.size() * std::tuple_size_v<Escape>, u'\0');
    char16_t* out = escapes.data();
    for (const char byte : bytes)
    {
        std::memcpy(out, EscapeTable[static_cast<unsigned char>(byte)].data(), sizeof(Escape));
        out += std::tuple_size_v<Escape>;
    }
    return escapes;
}
