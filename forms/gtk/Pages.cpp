#include "forms/LargeBlocks.h"

#include <malloc.h>
#include <sys/mman.h>

void* MapPages(std::size_t size) noexcept
{
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
}

void UnmapPages(void* pages, std::size_t size) noexcept
{
    munmap(pages, size);
}

// glibc keeps blocks it freed in its heaps, those of other threads (the accessibility bus's)
// included, until it is asked to give them back.
void TrimHeap() noexcept
{
    malloc_trim(0);
}
