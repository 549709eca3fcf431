// A build whose allocator is the sanitizers' keeps no blocks of its own.

#include "LargeBlocks.h"

void GiveBackUnaskedBlocks() noexcept {}
