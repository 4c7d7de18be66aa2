// The services that the window-system layer lends to a context. All of a context's memory goes through them.
#pragma once

#include "base.h"

namespace sarne {

struct GlContextHandle;
struct GlDrawableBuffers;

// Blocks come zero-filled. The result is null when memory is short, for 0 bytes, and when count x size overflows.
struct GlAllocatorTable {
    void* (*alloc)(GlContext* ctx, size_t bytes);
    void* (*calloc)(GlContext* ctx, size_t count, size_t size);
    void* (*realloc)(GlContext* ctx, void* block, size_t bytes);  // a failure keeps the block; 0 bytes frees it
    void (*free)(GlContext* ctx, void* block);                    // ignores null
    void (*warning)(GlContext* ctx, const char* text);
    void (*fatal)(GlContext* ctx, const char* text);        // does not return
    GlDrawableBuffers* (*drawableBuffers)(GlContext* ctx);  // of the drawable that the context's handle is bound to
    GlContextHandle* handle;                                // the context's owner
};

}  // namespace sarne
