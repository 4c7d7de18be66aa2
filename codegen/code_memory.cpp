// Executable pages, carved out of the context's heap.
#include "codegen/code_memory.h"

#include <windows.h>

#include "context.h"

namespace sarne {
namespace {

constexpr uintptr_t roundUpToPage(uintptr_t value) { return (value + kPageBytes - 1) & ~(kPageBytes - 1); }

bool protect(void* pages, uint32_t bytes, DWORD protection) {
    DWORD previous;
    return VirtualProtect(pages, bytes, protection, &previous);
}

}  // namespace

bool makeExecutable(void* pages, uint32_t bytes) { return protect(pages, bytes, PAGE_EXECUTE_READWRITE); }

bool allocateCodeBlock(GlContext* ctx, GlOgCodeBlock* block, uint32_t bytes) {
    bytes = roundUpToPage(bytes);
    void* allocation = ctx->allocators.alloc(ctx, bytes + kPageBytes);
    auto* start = reinterpret_cast<uint8_t*>(roundUpToPage(reinterpret_cast<uintptr_t>(allocation)));
    if (!allocation || !makeExecutable(start, bytes)) {
        ctx->allocators.free(ctx, allocation);
        return false;
    }
    *block = {allocation, start, bytes};
    return true;
}

void freeCodeBlock(GlContext* ctx, GlOgCodeBlock* block) {
    if (!block->allocation) return;
    protect(block->start, block->bytes, PAGE_READWRITE);
    ctx->allocators.free(ctx, block->allocation);
    *block = {};
}

}  // namespace sarne
