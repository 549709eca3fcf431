#pragma once

// Data that the executable carries: the stored layouts and the application icon.

#include <string_view>

// The bytes of the named resource; throws std::runtime_error when there is none.
std::string_view FindResourceText(std::string_view name);
