#pragma once

// Text of the read-only view as Pango and ATK take it: UTF-8 counted in characters.

#include <cstddef>
#include <string>
#include <string_view>

// What Pango can draw: NUL, which would end its text, shows as the symbol for NUL, and a lone
// surrogate as the replacement character.
std::string DisplayUtf8(std::u16string_view text);
std::string DisplayUtf8(std::u32string_view text);

// The number of characters in the first units code units of text.
int CharacterCount(std::u16string_view text, std::size_t units);
// The code units that the first count characters of text take.
std::size_t UnitsOfCharacters(std::u16string_view text, int count);
