// The program's allocator, linked into this test as into the program: a large block freed is
// handed out again with its pages still in place, however many blocks were freed before it,
// and goes back to the system once an event has not asked for it.

#include "forms/LargeBlocks.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

constexpr std::size_t MiB = std::size_t{1} << 20;
constexpr std::size_t Page = 4096;

volatile std::uintptr_t seen = 0;

using Block = std::unique_ptr<unsigned char[]>;

Block Allocated(std::size_t size)
{
    return std::make_unique_for_overwrite<unsigned char[]>(size);
}

// Marks every page: the system gives a block that it maps afresh with its pages zeroed.
void Mark(Block& block, std::size_t size)
{
    for (std::size_t at = 0; at < size; at += Page)
        block[at] = 0xA5;
}

bool Marked(const Block& block, std::size_t size)
{
    for (std::size_t at = 0; at < size; at += Page)
        if (block[at] != 0xA5)
            return false;
    return true;
}

} // namespace

TEST(LargeBlocks, TheBlocksFreedLastAreHandedOutAgainWithTheirPages)
{
    // Many blocks of other sizes first, as a text grown step by step while it is read in
    // leaves behind.
    std::vector<Block> earlier;
    for (std::size_t size = 1; size <= 12; ++size)
        earlier.push_back(Allocated(size * MiB));
    earlier.clear();
    // Then refreshes, each freeing escapes of 240 MiB and asking for as many again, a few
    // characters more; glibc and the Windows heap would map such a block afresh every time.
    constexpr std::size_t escapes = 240 * MiB;
    for (int refresh = 0; refresh < 3; ++refresh)
    {
        Block previous = Allocated(escapes + 100 + 100 * refresh);
        Mark(previous, escapes);
        previous.reset();
        const Block next = Allocated(escapes + 148 + 100 * refresh);
        EXPECT_TRUE(Marked(next, escapes)) << refresh;
    }
}

TEST(LargeBlocks, ABlockNotAskedForAgainGoesBackToTheSystem)
{
    constexpr std::size_t size = 100 * MiB + 100;
    // Each block is made to be seen, or the compiler could leave out its new and delete.
    const auto refreshes = [](int count)
    {
        for (int refresh = 0; refresh < count; ++refresh)
            seen = reinterpret_cast<std::uintptr_t>(Allocated(200 * MiB + 100).get());
    };
    Block block = Allocated(size);
    Mark(block, size);
    block.reset();
    refreshes(8);
    block = Allocated(size);
    EXPECT_TRUE(Marked(block, size));
    Mark(block, size);
    block.reset();
    refreshes(17);
    EXPECT_FALSE(Marked(Allocated(size), size));
}

// A refresh frees the blocks that the next one asks for again; an event that asks for nothing
// as large, such as the deletion of a long text, gives them back when it has been handled.
TEST(LargeBlocks, AtTheEndOfAnEventWhatItDidNotAskForGoesBack)
{
    constexpr std::size_t escapes = 240 * MiB;
    Block block = Allocated(escapes + 100);
    Mark(block, escapes);
    block.reset();
    GiveBackUnaskedBlocks();
    block = Allocated(escapes + 148);
    EXPECT_TRUE(Marked(block, escapes)) << "asked for in the event that freed it";
    Mark(block, escapes);
    block.reset();
    GiveBackUnaskedBlocks();
    // An event that asks for small blocks alone.
    seen = reinterpret_cast<std::uintptr_t>(Allocated(1000).get());
    GiveBackUnaskedBlocks();
    EXPECT_FALSE(Marked(Allocated(escapes + 148), escapes)) << "not asked for by the last event";
}
