// Allocation from the system's global heap.
#include "icd/heap.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "context.h"
#include "icd/context_handle.h"
#include "icd/drawables.h"
#include "icd/error_log.h"

namespace sarne {

// Serves zero-filled blocks to the driver and, through gAllocatorTable, to contexts, whose
// wrappers drop the context argument. The counted and resizing forms both end in __wglAlloc, where
// a size of 0 gives null. GMEM_ZEROINIT alone asks for fixed memory, so the handle that
// GlobalAlloc returns is itself the address.
void* __wglAlloc(size_t bytes) { return bytes ? GlobalAlloc(GMEM_ZEROINIT, bytes) : nullptr; }

void* __wglCalloc(size_t count, size_t size) {
    size_t bytes;
    // With a 32-bit size_t, 65537 items of 65536 bytes would wrap to 65536 bytes; the checked
    // product gives null instead of a short block.
    return __builtin_mul_overflow(count, size, &bytes) ? nullptr : __wglAlloc(bytes);
}

void* __wglRealloc(void* block, size_t bytes) {
    if (bytes == 0) {
        __wglFree(block);
        return nullptr;
    }
    void* moved = __wglAlloc(bytes);
    // When no new block can be had, the old one is left intact and still belongs to the caller.
    if (moved && block) {
        std::memcpy(moved, block, std::min<size_t>(GlobalSize(block), bytes));
        __wglFree(block);
    }
    return moved;
}

void __wglFree(void* block) {
    if (block) GlobalFree(block);
}

namespace {

void* __wglCoreAlloc(GlContext*, size_t bytes) { return __wglAlloc(bytes); }
void* __wglCoreCalloc(GlContext*, size_t count, size_t size) { return __wglCalloc(count, size); }
void* __wglCoreRealloc(GlContext*, void* block, size_t bytes) { return __wglRealloc(block, bytes); }
void __wglCoreFree(GlContext*, void* block) { __wglFree(block); }
void __wglCoreWarning(GlContext*, const char* text) { __wglLogError(text); }

void __wglCoreFatalError(GlContext*, const char* text) {
    __wglLogError(text);
    std::abort();
}

GlDrawableBuffers* __wglCoreGetDrawableBuffers(GlContext* ctx) {
    GlDrawable* drawable = ctx->allocators.handle->drawable;
    return drawable ? &drawable->buffers : nullptr;
}

}  // namespace

constinit GlAllocatorTable gAllocatorTable{
    .alloc = __wglCoreAlloc,
    .calloc = __wglCoreCalloc,
    .realloc = __wglCoreRealloc,
    .free = __wglCoreFree,
    .warning = __wglCoreWarning,
    .fatal = __wglCoreFatalError,
    .drawableBuffers = __wglCoreGetDrawableBuffers,
    .handle = nullptr,
};

}  // namespace sarne
