#pragma once

// Running out of memory on demand: while an instance lives, every C++ allocation of at least
// the given size fails with std::bad_alloc, as it would with the memory exhausted.

#include <cstddef>

class FailingAllocations
{
public:
    explicit FailingAllocations(std::size_t fromSize);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    // How many allocations failed so far.
    static int Failures();
};
