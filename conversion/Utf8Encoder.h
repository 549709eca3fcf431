#pragma once

#include <string>
#include <string_view>

// UTF-8 of a UTF-16 text, with the Windows converter's contract (code page 65001, flags 0):
// never fails, encodes every well-formed part as standard UTF-8, turns each unpaired surrogate
// into U+FFFD (EF BF BD) and a surrogate pair into one four-byte sequence. Counts first, then
// converts into a string of exactly that size.
std::string EncodeUtf8(std::u16string_view text);
// The same in two steps, for memory the caller provides: how many bytes, then the bytes at out.
std::size_t EncodedUtf8Length(std::u16string_view text);
void EncodeUtf8(std::u16string_view text, char* out);
