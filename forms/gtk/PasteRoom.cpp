#include "PasteRoom.h"

#include "conversion/Utf8Encoder.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <new>
#include <sys/mman.h>

namespace
{

// Measured on the window (VmPeak over the size at rest, pastes of 16 MiB into the box as it
// starts): 20-21 bytes of address space for each byte of UTF-8 of a text in lines of 80 (the
// selection's bytes, the box's UTF-16 and its copy for the refresh, the UTF-8 and escapes of the
// refresh, the lower box's rows and what screen readers are handed), and 88 bytes more for each
// character of the paragraph the paste makes, for Pango's word breaks. Half as much again is
// asked for, as GLib must never be the one to find the end.
constexpr std::size_t BytesPerByte = 32;
constexpr std::size_t BytesPerParagraphCharacter = 132;
// What GTK and GLib allocate besides, drawing the rows in sight and telling the screen reader.
constexpr std::size_t Slack = std::size_t{16} << 20;
// Four characters of escapes for each byte, counted by screen readers in 32-bit offsets.
constexpr std::size_t LargestText = INT_MAX / 4;

bool IsBreak(char16_t unit)
{
    return unit == u'\n' || unit == u'\r';
}

// Counts characters: continuation bytes add nothing.
std::size_t LongestParagraph(std::string_view utf8)
{
    std::size_t longest = 0;
    std::size_t current = 0;
    for (const char c : utf8)
    {
        if (c == '\n' || c == '\r')
            current = 0;
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            longest = std::max(longest, ++current);
    }
    return longest;
}

// The units of the paragraph of text that a paste at index at joins.
std::size_t ParagraphAround(std::u16string_view text, std::size_t at)
{
    at = std::min(at, text.size());
    std::size_t start = at;
    while (start > 0 && !IsBreak(text[start - 1]))
        --start;
    std::size_t end = at;
    while (end < text.size() && !IsBreak(text[end]))
        ++end;
    return end - start;
}

std::size_t Times(std::size_t count, std::size_t each)
{
    if (count > (SIZE_MAX - Slack) / each)
        throw std::bad_alloc();
    return count * each;
}

// Address space is what runs out first under a limit: a block of that size, mapped and given
// back untouched, shows whether it is there. (An allocation the compiler sees unused may be left
// out altogether.)
void EnsureAddressSpace(std::size_t bytes)
{
    void* room = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED)
        throw std::bad_alloc();
    munmap(room, bytes);
}

} // namespace

void EnsureRoomForTransfer(std::size_t bytes)
{
    if (bytes > LargestText)
        throw std::bad_alloc();
    EnsureAddressSpace(Times(bytes, BytesPerByte) + Slack);
}

void EnsureRoomForPaste(std::u16string_view text, std::size_t at, std::string_view utf8)
{
    // The whole text is encoded again by the refresh, not only what the paste adds.
    const std::size_t textBytes = EncodedUtf8Length(text) + utf8.size();
    if (textBytes > LargestText)
        throw std::bad_alloc();
    const std::size_t paragraph = LongestParagraph(utf8) + ParagraphAround(text, at);
    EnsureAddressSpace(Times(textBytes, BytesPerByte) +
                       Times(paragraph, BytesPerParagraphCharacter) + Slack);
}
