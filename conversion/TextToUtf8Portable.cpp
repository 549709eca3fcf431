/*
 * Defines TextToUtf8 by passing the text straight to EncodeUtf8.
 */
#include "HexEscape.h"
#include "Utf8Encoder.h"

std::string TextToUtf8(std::u16string_view text)
{
    return EncodeUtf8(text);
}
