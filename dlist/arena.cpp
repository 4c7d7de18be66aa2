/*
 * Cuts memory for records from a chain of large blocks; pieces are not freed singly, only together
 * with everything in the arena. A request is served from the current block or, if that lacks room,
 * from a new one linked behind it. The first block is made with the arena and lasts until the
 * arena is destroyed.
 */
#include "dlist/arena.h"

#include <algorithm>

#include "context.h"

namespace sarne {
namespace {

constexpr uint32_t kArenaAlignment = 8;

void __glFreeListArenaBlock(GlContext* ctx, GlListArenaBlock* block) {
    ctx->allocators.free(ctx, block->data);
    ctx->allocators.free(ctx, block);
}

GlListArenaBlock* __glNewListArenaBlock(GlContext* ctx, uint32_t capacity) {
    auto* block = static_cast<GlListArenaBlock*>(ctx->allocators.alloc(ctx, sizeof(GlListArenaBlock)));
    if (!block) return nullptr;
    *block = {capacity, 0, static_cast<uint8_t*>(ctx->allocators.alloc(ctx, capacity)), nullptr};
    if (block->data) return block;
    __glFreeListArenaBlock(ctx, block);
    return nullptr;
}

void freeBlocksFrom(GlContext* ctx, GlListArenaBlock* block) {
    while (block) {
        GlListArenaBlock* next = block->next;
        __glFreeListArenaBlock(ctx, block);
        block = next;
    }
}

}  // namespace

GlListArena* __glCreateListArena(GlContext* ctx) {
    auto* arena = static_cast<GlListArena*>(ctx->allocators.alloc(ctx, sizeof(GlListArena)));
    if (!arena) return nullptr;
    GlListArenaBlock* block = __glNewListArenaBlock(ctx, kListArenaBlockBytes);
    if (!block) {
        ctx->allocators.free(ctx, arena);
        return nullptr;
    }
    *arena = {ctx, block, block};
    return arena;
}

void __glDestroyListArena(GlListArena* arena) {
    GlContext* ctx = arena->owner;
    freeBlocksFrom(ctx, arena->firstBlock);
    ctx->allocators.free(ctx, arena);
}

void* __glAllocFromListArena(GlListArena* arena, uint32_t bytes) {
    if (bytes > kLargestListRequest) return nullptr;
    // The padding is at least 1 byte and keeps the next piece aligned: 13 bytes take 16, and 16
    // take 24.
    const uint32_t padded = bytes + kArenaAlignment - bytes % kArenaAlignment;
    GlListArenaBlock* block = arena->currentBlock;
    // `used` never exceeds `capacity`, so the difference cannot wrap.
    if (padded > block->capacity - block->used) {
        // A request above the usual size gets a block of its own size; what is left in the old
        // block stays unused.
        block = __glNewListArenaBlock(arena->owner, std::max(padded, kListArenaBlockBytes));
        if (!block) return nullptr;
        arena->currentBlock->next = block;
        arena->currentBlock = block;
    }
    void* memory = block->data + block->used;
    block->used += padded;
    return memory;
}

void __glResetListArena(GlListArena* arena) {
    GlListArenaBlock* first = arena->firstBlock;
    // Must come before `next` is cleared, as that is the only way to the later blocks.
    freeBlocksFrom(arena->owner, first->next);
    first->next = nullptr;
    first->used = 0;
    arena->currentBlock = first;
}

}  // namespace sarne
