// The memory of the list being compiled: records are cut from large blocks and all discarded at once by glEndList.
#pragma once

#include "base.h"

namespace sarne {

constexpr uint32_t kListArenaBlockBytes = 0x40000;

// No request may be larger, which keeps every sum of sizes from wrapping.
constexpr uint32_t kLargestListRequest = 0x7FFFFFF0;

struct GlListArenaBlock {
    uint32_t capacity;
    uint32_t used;
    uint8_t* data;
    GlListArenaBlock* next;
};

struct GlListArena {
    GlContext* owner;
    GlListArenaBlock* firstBlock;
    GlListArenaBlock* currentBlock;  // always the last
};

GlListArena* __glCreateListArena(GlContext* ctx);
void __glDestroyListArena(GlListArena* arena);

// 8-byte aligned, or null.
void* __glAllocFromListArena(GlListArena* arena, uint32_t bytes);

// Takes everything back, and keeps only the first block.
void __glResetListArena(GlListArena* arena);

}  // namespace sarne
