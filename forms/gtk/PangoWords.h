#pragma once

// Words and characters as GTK's own text view finds them: Pango's boundaries, by the rules of
// the script. Indices are UTF-16 code units.

#include "text/WordRule.h"

#include <optional>

const WordRule& PangoWords();

// The caret's stops: a character as the user sees it, an emoji sequence or a syllable whole.
std::size_t NextCursorStop(std::u16string_view text, std::size_t index);
// Where Backspace deletes back to: a whole character, except where the script takes its
// marks off one by one.
std::size_t BackspaceStop(std::u16string_view text, std::size_t index);
