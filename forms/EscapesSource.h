#pragma once

// Escapes handed to a text view as a source that writes them, block by block, where the view
// keeps its text.

#include "conversion/HexEscape.h"
#include "text/TextSource.h"

class EscapesSource final : public TextSource
{
public:
    explicit EscapesSource(const HexEscapes& escapes) : escapes_(escapes) {}

    std::size_t Size() const override { return escapes_.size(); }
    void Write(std::size_t first, std::size_t count, char16_t* out) const override
    {
        escapes_.Write(first, count, out);
    }
    bool PrintableAsciiOnly() const override { return true; }

private:
    const HexEscapes& escapes_;
};
