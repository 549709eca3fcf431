// The program's allocations go through its policy (LargeBlocks.cpp). A test that replaces
// these with its own still links the policy, which then keeps nothing.

#include "LargeBlocks.h"

#include <new>

void* operator new(std::size_t size)
{
    return AllocateBlock(size);
}

void operator delete(void* block) noexcept
{
    FreeBlock(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    FreeBlock(block);
}
