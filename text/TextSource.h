#pragma once

// A text that writes itself where it goes, a block at a time, rather than one handed over
// made. A box that compares a new text with the one it shows then compares each block while
// it is still in the cache it was written to: a long text is written and read once, instead of
// written, then read again beside the old one.

#include <cstddef>

class TextSource
{
public:
    // What is written at a time: small enough that a block and the old text beside it stay in
    // the processor's nearest cache.
    static constexpr std::size_t BlockUnits = 4096;

    virtual ~TextSource() = default;
    // In UTF-16 code units.
    virtual std::size_t Size() const = 0;
    // Writes the units [first, first + count) at out: first is a multiple of BlockUnits, and
    // count is BlockUnits or the rest of the text.
    virtual void Write(std::size_t first, std::size_t count, char16_t* out) const = 0;
    // Whether every unit is printable ASCII, as in a text of escapes: such a text holds no
    // character to measure beyond those, and no surrogate pair.
    virtual bool PrintableAsciiOnly() const = 0;
};
