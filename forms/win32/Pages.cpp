#include "forms/LargeBlocks.h"

#include <windows.h>

void* MapPages(std::size_t size) noexcept
{
    return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void UnmapPages(void* pages, std::size_t) noexcept
{
    VirtualFree(pages, 0, MEM_RELEASE);
}

// The Windows heap gives its free pages back by itself.
void TrimHeap() noexcept {}
