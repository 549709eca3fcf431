#pragma once

// The program's allocation policy (LargeBlocks.cpp), where the build has one: large blocks
// freed are kept for the next refresh, which asks for as much again.

#include <cstddef>

// At the end of each event the application has handled: the kept blocks that nothing the event
// asked for could have used go back to the system, as after a long text has been deleted.
void GiveBackUnaskedBlocks() noexcept;

// What operator new and delete do (LargeBlocksNew.cpp).
void* AllocateBlock(std::size_t size);
void FreeBlock(void* block) noexcept;

// Memory straight from the system for large blocks, given back whole when they are: null when
// there is none. (The C library's own allocator keeps some blocks of megabytes in its heap, from
// which it gives little back.)
void* MapPages(std::size_t size) noexcept;
void UnmapPages(void* pages, std::size_t size) noexcept;
// Gives back what the C library's heap holds free, once large blocks have gone back: what the
// libraries allocated for a long text while it was shown, and freed since.
void TrimHeap() noexcept;
