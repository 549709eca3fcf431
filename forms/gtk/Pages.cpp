#include "forms/LargeBlocks.h"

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
