// The program's allocation policy. A refresh builds its values anew: tens or hundreds of
// megabytes for a long text, freed at the next one. The C library gives blocks that large back
// to the system when they are freed (glibc above 32 MiB whatever it is told, the Windows heap
// above a megabyte or less), and every keystroke then pays for fresh pages, zeroed and faulted in
// one by one: as much as the refresh itself costs. The last few large blocks freed are kept
// and handed out again, their pages still in place; their sizes are rounded up, so that a text
// grown by a few characters still fits the block it had before.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace
{

constexpr std::size_t LargeBlock = std::size_t{1} << 20;
constexpr int KeptBlocks = 8;
// A kept block that as many large blocks have been freed after without its being asked for
// again goes back to the system: it is not one that a refresh needs.
constexpr std::uint64_t KeptFor = 2 * KeptBlocks;

// Each block starts with its size, in a header that keeps the block's alignment.
struct alignas(16) Header
{
    std::size_t size;
};

struct Kept
{
    Header* header;
    std::size_t size;
    // Counted in large blocks freed.
    std::uint64_t freedAt;
};

std::mutex keptLock;
Kept kept[KeptBlocks];
int keptCount = 0;
std::uint64_t largeBlocksFreed = 0;

std::size_t RoundedUp(std::size_t size)
{
    return size < LargeBlock ? size : (size + LargeBlock - 1) / LargeBlock * LargeBlock;
}

// The smallest kept block that fits without wasting more than a quarter of it.
Header* TakeKept(std::size_t size)
{
    const std::lock_guard lock(keptLock);
    int best = -1;
    for (int i = 0; i < keptCount; ++i)
        if (kept[i].size >= size && kept[i].size - size <= kept[i].size / 4 &&
            (best < 0 || kept[i].size < kept[best].size))
            best = i;
    if (best < 0)
        return nullptr;
    Header* header = kept[best].header;
    std::move(kept + best + 1, kept + keptCount, kept + best);
    --keptCount;
    return header;
}

// Kept newest last. The blocks freed last are the ones the next refresh asks for again, so the
// oldest make room, and so do those left over from before, such as a text's blocks while it
// grew as it was read in: otherwise they would hold their places for good, and each refresh
// would pay for fresh pages after all.
void Keep(Header* header)
{
    Header* released[KeptBlocks];
    int releasedCount = 0;
    {
        const std::lock_guard lock(keptLock);
        ++largeBlocksFreed;
        while (releasedCount < keptCount &&
               (keptCount - releasedCount == KeptBlocks ||
                largeBlocksFreed - kept[releasedCount].freedAt > KeptFor))
        {
            released[releasedCount] = kept[releasedCount].header;
            ++releasedCount;
        }
        std::move(kept + releasedCount, kept + keptCount, kept);
        keptCount -= releasedCount;
        kept[keptCount++] = {header, header->size, largeBlocksFreed};
    }
    for (int i = 0; i < releasedCount; ++i)
        std::free(released[i]);
}

} // namespace

void* operator new(std::size_t size)
{
    const std::size_t rounded = RoundedUp(size);
    Header* header = rounded >= LargeBlock ? TakeKept(rounded) : nullptr;
    if (header == nullptr)
    {
        if (rounded > SIZE_MAX - sizeof(Header))
            throw std::bad_alloc();
        header = static_cast<Header*>(std::malloc(sizeof(Header) + rounded));
        if (header == nullptr)
            throw std::bad_alloc();
        header->size = rounded;
    }
    return header + 1;
}

void operator delete(void* block) noexcept
{
    if (block == nullptr)
        return;
    Header* header = static_cast<Header*>(block) - 1;
    if (header->size < LargeBlock)
        std::free(header);
    else
        Keep(header);
}

void operator delete(void* block, std::size_t) noexcept
{
    operator delete(block);
}
