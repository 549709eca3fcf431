#pragma once

// How far two texts agree from their starts and from their ends. A keystroke compares every
// unit of megabytes of escapes with those a box shows, so both run at the speed of memory on
// every platform, whatever the C library's memcmp does there.

#include <cstddef>
#include <string_view>

std::size_t CommonPrefix(std::u16string_view a, std::u16string_view b);
// At most limit units.
std::size_t CommonSuffix(std::u16string_view a, std::u16string_view b, std::size_t limit);
