#pragma once

// Text of the text view as Pango and ATK take it.

#include <cstddef>
#include <string>
#include <string_view>

// What Pango can draw: NUL, which would end its text, shows as the symbol for NUL, and a lone
// surrogate as the replacement character.
std::string DisplayUtf8(std::u16string_view text);
// The same as a C string of GLib's own, for ATK to take, or null without the memory for it.
char* DisplayUtf8Copy(std::u16string_view text);
std::string DisplayUtf8(std::u32string_view text);
