#pragma once

// The one computation of the program: text to the \xHH escapes of its UTF-8 bytes.

#include <string>
#include <string_view>

// UTF-8 of a UTF-16 text: the platform's converter on Windows, ours with the same contract
// elsewhere (see Utf8Encoder.h). Never fails; an unpaired surrogate becomes EF BF BD.
std::string TextToUtf8(std::u16string_view text);

// An escaped text: each byte of a byte string as "\x" and two upper-case hexadecimal digits,
// with nothing between the groups. The value holds the bytes and writes their escapes where it
// is read, four characters a byte: a text box that compares a new text with the one it shows
// compares each block of escapes while it is still in the cache it was written to, and reads a
// long text once rather than writing it whole and reading it again. Read as a string, it is the
// string of its escapes.
class HexEscapes
{
public:
    // Throws std::bad_alloc when a string could not hold the escapes of so many bytes.
    explicit HexEscapes(std::string bytes);

    // In characters.
    std::size_t size() const { return bytes_.size() * 4; }
    // Writes the characters [first, first + count) at out; first and count are multiples of four.
    void Write(std::size_t first, std::size_t count, char16_t* out) const;
    operator std::u16string() const;
    friend bool operator==(const HexEscapes& escapes, std::u16string_view text);

private:
    std::string bytes_;
};

HexEscapes BytesToHexEscapes(std::string bytes);

// The same escapes written at out, which has room for four characters a byte: for a caller
// that measures the work apart from the memory it goes into. Escapes too many for any cache
// are streamed past it.
void WriteHexEscapes(std::string_view bytes, char16_t* out);
// Streamed past the caches whatever their number (where the processor can), which then need not
// read in each line of memory before it is written.
void WriteHexEscapesPastTheCaches(std::string_view bytes, char16_t* out);
