// The program's allocation policy. A refresh builds its values anew: tens or hundreds of
// megabytes for a long text, freed at the next one. Large blocks come straight from the system
// (LargeBlocks.h), and fresh pages, zeroed and faulted in, cost as much as the refresh itself
// where they are small: the last few large blocks freed are kept and handed out again, their
// pages still in place, their sizes rounded up so that a text grown by a few characters still
// fits the block it had before. What the program no longer asks for goes back to the system:
// after a long text has been deleted the process holds what it held before.

#include "LargeBlocks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>

namespace
{

constexpr std::size_t LargeBlock = std::size_t{1} << 20;
constexpr int KeptBlocks = 8;
// A kept block that as many large blocks have been freed after without its being asked for
// again goes back to the system: it is not one that a refresh needs.
constexpr std::uint64_t KeptFor = 2 * KeptBlocks;
// The sizes of the large blocks asked for during an event, as many as a refresh asks for.
constexpr int RememberedRequests = 32;

// Each block starts with its size, in a header that keeps the block's alignment.
struct alignas(16) Header
{
    std::size_t size;
};

struct Kept
{
    Header* header;
    // Counted in large blocks freed.
    std::uint64_t freedAt;
};

std::mutex keptLock;
Kept kept[KeptBlocks];
int keptCount = 0;
std::uint64_t largeBlocksFreed = 0;
std::size_t requests[RememberedRequests];
int requestCount = 0;

// Large sizes in whole megabytes, header included.
std::size_t RoundedUp(std::size_t size)
{
    const std::size_t withHeader = size + sizeof(Header);
    return withHeader < LargeBlock ? withHeader
                                   : (withHeader + LargeBlock - 1) / LargeBlock * LargeBlock;
}

// A kept block serves a request that fits it without wasting more than a quarter of it.
bool Serves(std::size_t keptSize, std::size_t rounded)
{
    return keptSize >= rounded && keptSize - rounded <= keptSize / 4;
}

// Beyond as many as are remembered, the largest stay.
void Remember(std::size_t rounded)
{
    if (requestCount < RememberedRequests)
        requests[requestCount++] = rounded;
    else if (std::size_t* smallest = std::min_element(requests, requests + requestCount);
             *smallest < rounded)
        *smallest = rounded;
}

// The smallest kept block that serves the request.
Header* TakeKept(std::size_t rounded)
{
    const std::lock_guard lock(keptLock);
    Remember(rounded);
    int best = -1;
    for (int i = 0; i < keptCount; ++i)
        if (Serves(kept[i].header->size, rounded) &&
            (best < 0 || kept[i].header->size < kept[best].header->size))
            best = i;
    if (best < 0)
        return nullptr;
    Header* header = kept[best].header;
    std::move(kept + best + 1, kept + keptCount, kept + best);
    --keptCount;
    return header;
}

void Release(Header* const* released, int count)
{
    for (int i = 0; i < count; ++i)
        UnmapPages(released[i], released[i]->size);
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
        kept[keptCount++] = {header, largeBlocksFreed};
    }
    Release(released, releasedCount);
}

Header* NewLarge(std::size_t rounded)
{
    if (Header* header = TakeKept(rounded))
        return header;
    auto* header = static_cast<Header*>(MapPages(rounded));
    if (header == nullptr)
        throw std::bad_alloc();
    header->size = rounded;
    return header;
}

} // namespace

// Each block asked for during the event claims one kept block that could serve it, the largest
// asked for first, each the smallest that serves it; the blocks left unclaimed go back.
void GiveBackUnaskedBlocks() noexcept
{
    Header* released[KeptBlocks];
    int releasedCount = 0;
    {
        const std::lock_guard lock(keptLock);
        std::sort(requests, requests + requestCount, std::greater());
        bool claimed[KeptBlocks] = {};
        for (int request = 0; request < requestCount; ++request)
        {
            int best = -1;
            for (int i = 0; i < keptCount; ++i)
                if (!claimed[i] && Serves(kept[i].header->size, requests[request]) &&
                    (best < 0 || kept[i].header->size < kept[best].header->size))
                    best = i;
            if (best >= 0)
                claimed[best] = true;
        }
        int stays = 0;
        for (int i = 0; i < keptCount; ++i)
            if (claimed[i])
                kept[stays++] = kept[i];
            else
                released[releasedCount++] = kept[i].header;
        keptCount = stays;
        requestCount = 0;
    }
    Release(released, releasedCount);
    if (releasedCount > 0)
        TrimHeap();
}

void* AllocateBlock(std::size_t size)
{
    if (size > SIZE_MAX - LargeBlock)
        throw std::bad_alloc();
    const std::size_t rounded = RoundedUp(size);
    if (rounded >= LargeBlock)
        return NewLarge(rounded) + 1;
    auto* header = static_cast<Header*>(std::malloc(rounded));
    if (header == nullptr)
        throw std::bad_alloc();
    header->size = rounded;
    return header + 1;
}

void FreeBlock(void* block) noexcept
{
    if (block == nullptr)
        return;
    Header* header = static_cast<Header*>(block) - 1;
    if (header->size < LargeBlock)
        std::free(header);
    else
        Keep(header);
}
