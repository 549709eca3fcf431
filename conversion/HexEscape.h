#pragma once

// The one computation of the program: text to the \xHH escapes of its UTF-8 bytes.

#include <string>
#include <string_view>

// UTF-8 of a UTF-16 text. Never fails: an unpaired surrogate becomes U+FFFD (EF BF BD), exactly
// as the Windows converter does without WC_ERR_INVALID_CHARS, and every well-formed part is
// encoded as standard UTF-8. A surrogate pair gives one four-byte sequence.
std::string TextToUtf8(std::u16string_view text);

// Each byte as "\x" and two upper-case hexadecimal digits, with nothing between the groups.
std::u16string BytesToHexEscapes(std::string_view bytes);
