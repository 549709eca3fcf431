#pragma once

// The encoder fuzzer's corpus, each input as its bytes: UTF-16 code units, little-endian.

#include <string_view>
#include <vector>

extern const std::vector<std::string_view> FuzzCorpus;
