#include "PasteRoom.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <sys/mman.h>

namespace
{

// Measured on GTK 3.24 with Pango 1.50: the buffer holds the text about twice over while it
// is inserted and read back, and the refresh that follows keeps the escapes, eight bytes of
// UTF-16 for each byte, once in the lower box and once on their way there. Laying out a
// paragraph takes about 24 bytes per character for its glyphs and clusters, and as much
// again while the glyph arrays grow.
constexpr std::size_t TextBytesPerByte = 3 + 16;
constexpr std::size_t LayoutBytesPerCharacter = 48;

std::size_t LongestParagraph(std::string_view utf8)
{
    std::size_t longest = 0;
    std::size_t current = 0;
    for (const char c : utf8)
    {
        if (c == '\n' || c == '\r')
            current = 0;
        // Counts characters: continuation bytes add nothing.
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            longest = std::max(longest, ++current);
    }
    return longest;
}

} // namespace

void EnsureRoomForPaste(std::string_view utf8)
{
    // Nothing needs no room, and a mapping of no bytes fails.
    if (utf8.empty())
        return;
    const std::size_t needed =
        utf8.size() * TextBytesPerByte + LongestParagraph(utf8) * LayoutBytesPerCharacter;
    // Address space is what runs out first under a limit: a block of that size, mapped and
    // given back untouched, shows whether it is there. (An allocation the compiler sees unused
    // may be left out altogether.)
    void* room = mmap(nullptr, needed, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED)
        throw std::bad_alloc();
    munmap(room, needed);
}
