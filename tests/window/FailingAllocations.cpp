/*
 * Replaces the global operator new and delete, so that an instance's constructor sets the size
 * from which allocations throw and its destructor lifts the limit, for all threads at once.
 */
#include "FailingAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{

constexpr std::size_t Never = static_cast<std::size_t>(-1);
std::atomic<std::size_t> failFrom{Never};
// Never reset, so a test compares counts from before and after.
std::atomic<int> failures{0};

} // namespace

FailingAllocations::FailingAllocations(std::size_t fromSize)
{
    failFrom = fromSize;
}

FailingAllocations::~FailingAllocations()
{
    failFrom = Never;
}

int FailingAllocations::Failures()
{
    return failures;
}

// The program's own allocations go through these in the test executable.
void* operator new(std::size_t size)
{
    if (size >= failFrom)
    {
        ++failures;
        throw std::bad_alloc();
    }
    // malloc may return null for size zero, which would pass for exhausted memory.
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
