#pragma once

// GTK keeps text as UTF-8; the form layer hands it out as UTF-16.

#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view utf8);
