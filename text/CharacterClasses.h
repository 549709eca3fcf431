#pragma once

// The classes of characters that the text box's rules turn on, in one place, so that wrapping,
// caret moves, undo grouping and what a screen reader is told agree.

// The characters that may end a line: in GTK's view each of them does (CR LF as one); which
// do in a box is its profile's LineBreaks.
constexpr bool IsLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

// Blank within a line: a row may end after these, which hang past the width rather than being
// carried over.
constexpr bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u3000';
}

// What separates words: spaces, and every character that ends a line or a page in Unicode's
// eyes, whether or not the box breaks its line there (the edit control parts words at a CR,
// VT, FF, NEL or separator that stands in its row).
constexpr bool IsBlank(char16_t c)
{
    return IsSpace(c) || IsLineBreak(c) || c == u'\v' || c == u'\f' || c == u'\u0085';
}

// What a box takes as a command rather than as text, when a key types it: C0's controls and DEL.
constexpr bool IsControlCharacter(char16_t c)
{
    return c < u' ' || c == u'\x7F';
}

// The digits a box that takes only digits takes: the edit control's, 0 to 9.
constexpr bool IsDecimalDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
