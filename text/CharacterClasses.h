#pragma once

// The classes of characters that the text box's rules turn on, in one place, so that wrapping,
// caret moves, undo grouping and what a screen reader is told agree.

// The characters that always end a line, as the platforms' text engines treat them.
constexpr bool IsLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == u'\u0085' ||
           c == u'\u2028' || c == u'\u2029';
}

// Blank within a line: a row may end after these, which hang past the width rather than being
// carried over.
constexpr bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u3000';
}

// What separates words: spaces and line breaks.
constexpr bool IsBlank(char16_t c)
{
    return IsSpace(c) || IsLineBreak(c);
}
