#pragma once

// The one computation of the program: text to the \xHH escapes of its UTF-8 bytes.

#include <string>
#include <string_view>

// UTF-8 of a UTF-16 text: the platform's converter on Windows, ours with the same contract
// elsewhere (see Utf8Encoder.h). Never fails; an unpaired surrogate becomes EF BF BD.
std::string TextToUtf8(std::u16string_view text);

// Each byte as "\x" and two upper-case hexadecimal digits, with nothing between the groups.
std::u16string BytesToHexEscapes(std::string_view bytes);

// The same escapes written at out, which has room for four characters a byte: for a caller
// that measures the work apart from the memory it goes into. Escapes too many for any cache
// are streamed past it.
void WriteHexEscapes(std::string_view bytes, char16_t* out);
// Streamed past the caches whatever their number (where the processor can), which then need not
// read in each line of memory before it is written.
void WriteHexEscapesPastTheCaches(std::string_view bytes, char16_t* out);
