// glPushAttrib, glPushClientAttrib and their pops.
#include "core/attrib_stacks.h"

#include <algorithm>

#include "core/attrib_groups.h"
#include "core/command.h"
#include "core/memory.h"

namespace sarne {

// Keeps two stacks of saved state, one for server attributes and one for client state, each an
// array of entry pointers. `top` points at the next slot to fill: a push fills that slot and then
// advances, while a pop steps back first and restores from the slot it lands on. A popped entry
// stays in its slot and is used again by the next push to that depth. The stacks must be allocated
// before the first push, and freeing them visits every slot, not just those below `top`.
struct GlClientAttribStackEntry {
    GLbitfield mask;
    GlPixelStore pixelPack;
    GlPixelStore pixelUnpack;
    GlVertexArrayState vertexArrays;
};

namespace {

template <class Entry>
bool allocateStack(GlContext* ctx, GlEntryStack<Entry>& stack, int depth) {
    const bool allocated = allocateArray(ctx, stack.base, depth);
    stack.top = stack.base;
    return allocated;
}

// The entry that a push is to fill, or null after an error.
template <class Entry>
Entry* entryToPush(GlContext* ctx, GlEntryStack<Entry>& stack, int maxDepth) {
    if (rejectInsideBegin(ctx)) return nullptr;
    // Has to come before the slot is read. With a depth of 16 the sixteenth push fills slot 15,
    // and a seventeenth would read slot 16, past the end of the array.
    if (stack.depth() == maxDepth) {
        __glSetError(GL_STACK_OVERFLOW);
        return nullptr;
    }
    // Memory is needed only the first time a depth is reached. After a failure the slot is still
    // null, and that null is the error result.
    if (!*stack.top && !allocateArray(ctx, *stack.top, 1)) __glSetError(GL_OUT_OF_MEMORY);
    return *stack.top;
}

// The entry that has just left the stack, or null after an error.
template <class Entry>
Entry* popEntry(GlContext* ctx, GlEntryStack<Entry>& stack) {
    if (rejectInsideBegin(ctx)) return nullptr;
    // Cached vertices belong to the state that is about to be replaced. This runs before the depth
    // check, so a pop that underflows flushes too.
    flushVertexCache(ctx);
    if (stack.depth() > 0) return *--stack.top;
    __glSetError(GL_STACK_UNDERFLOW);
    return nullptr;
}

// The locked range and everything derived for drawing stay as they are.
void restoreClientArrays(GlVertexArrayState& arrays, const GlVertexArrayState& saved) {
    std::ranges::copy(saved.array, arrays.array);
    arrays.descriptor = saved.descriptor;
    arrays.enabledMask = saved.enabledMask;
    arrays.enabledArrays = saved.enabledArrays;
    arrays.interleavedPointer = saved.interleavedPointer;
    arrays.interleavedFormat = saved.interleavedFormat;
    arrays.flags = saved.flags;
}

void __glFreeAttribStack(GlContext* ctx) {
    GlEntryStack<GlAttribStackEntry>& stack = ctx->attribStack.server;
    // Goes up to the limit rather than to `top`, because popped entries keep their memory. The
    // test of `base` covers a stack that was never allocated.
    for (int i = 0; stack.base && i < ctx->limits.attribStackDepth; ++i) freeSavedAttribs(ctx, stack.base[i]);
    freeAndClear(ctx, stack.base);
}

void freeClientAttribStack(GlContext* ctx) {
    GlEntryStack<GlClientAttribStackEntry>& stack = ctx->attribStack.client;
    // Client entries own no private copies, so freeing the entry itself is enough.
    for (int i = 0; stack.base && i < ctx->limits.clientAttribStackDepth; ++i) freeAndClear(ctx, stack.base[i]);
    freeAndClear(ctx, stack.base);
}

}  // namespace

bool allocateAttribStacks(GlContext* ctx) {
    return allocateStack(ctx, ctx->attribStack.server, ctx->limits.attribStackDepth) &&
           allocateStack(ctx, ctx->attribStack.client, ctx->limits.clientAttribStackDepth);
}

void freeAttribStacks(GlContext* ctx) {
    __glFreeAttribStack(ctx);
    freeClientAttribStack(ctx);
    freeSavedAttribs(ctx, ctx->attribStack.received);
}

void GLAPIENTRY glPushAttrib(GLbitfield mask) {
    GlContext* ctx = currentContext();
    GlAttribStackEntry* entry = entryToPush(ctx, ctx->attribStack.server, ctx->limits.attribStackDepth);
    if (!entry) return;
    // `top` has not moved yet, so a failed save leaves the depth as it was.
    if (!saveAttribs(ctx, entry, mask)) return __glSetError(GL_OUT_OF_MEMORY);
    ++ctx->attribStack.server.top;
}

void GLAPIENTRY glPopAttrib() {
    GlContext* ctx = currentContext();
    GlAttribStackEntry* entry = popEntry(ctx, ctx->attribStack.server);
    if (!entry) return;
    restoreAttribs(ctx, *entry);
    // Only after the restore, which still reads the private copies. The entry itself stays in its
    // slot.
    discardSavedAttribs(ctx, entry);
}

void GLAPIENTRY glPushClientAttrib(GLbitfield mask) {
    GlContext* ctx = currentContext();
    GlClientAttribStackEntry* entry = entryToPush(ctx, ctx->attribStack.client, ctx->limits.clientAttribStackDepth);
    if (!entry) return;
    *entry = {mask, ctx->state.pixel.pixelPack, ctx->state.pixel.pixelUnpack, ctx->vertexArrays};
    ++ctx->attribStack.client.top;
}

void GLAPIENTRY glPopClientAttrib() {
    GlContext* ctx = currentContext();
    const GlClientAttribStackEntry* entry = popEntry(ctx, ctx->attribStack.client);
    if (!entry) return;
    // The push saved both groups whatever its mask; the mask first counts here.
    if (entry->mask & GL_CLIENT_PIXEL_STORE_BIT) {
        ctx->state.pixel.pixelPack = entry->pixelPack;
        ctx->state.pixel.pixelUnpack = entry->pixelUnpack;
    }
    if (entry->mask & GL_CLIENT_VERTEX_ARRAY_BIT) restoreClientArrays(ctx->vertexArrays, entry->vertexArrays);
    markDirty(ctx, kDirtyGeneral);
}

}  // namespace sarne
