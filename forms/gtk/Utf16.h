#pragma once

// GTK keeps text as UTF-8; the form layer hands it out as UTF-16.

#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view utf8);

// The number of UTF-16 code units that the first characterCount characters of utf8 take.
int Utf16Length(std::string_view utf8, int characterCount);

// The number of characters in the first utf16Length code units' worth of utf8.
int CharacterCount(std::string_view utf8, int utf16Length);
