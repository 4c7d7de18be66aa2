/*
 * Makes room for a range of array vertices in the shared block and biases the base pointer so that
 * an element's own number indexes its slot. A request that fits only moves the base. A larger one
 * reallocates the block, after which the vertex cache's pointers into it are moved to the same
 * slots at the new address.
 */
#include "geometry/vertex_buffer.h"

#include <algorithm>

#include "context.h"

namespace sarne {
namespace {

constexpr int kBufferSlack = 190208;  // bytes added at each growth, so that a slightly larger range needs none
// Leaves room in an int for the rounding and slack of growBuffer, provided that bufferGranule is
// no larger than kVertexBufferGranule.
constexpr int kMaxSlots = (INT32_MAX - kVertexBufferGranule - kBufferSlack) / sizeof(GlVertex);

bool growBuffer(GlContext* ctx, int neededBytes) {
    GlVertexArrayState& arrays = ctx->vertexArrays;
    const int granule = arrays.bufferGranule;
    // With a granule of 4096, a need of 5000 bytes rounds up to 8192 and becomes 198400 with the
    // slack.
    const int bytes = (neededBytes + granule - 1) / granule * granule + kBufferSlack;
    const uintptr_t oldAddress = reinterpret_cast<uintptr_t>(arrays.buffer);
    void* block =
        arrays.buffer ? ctx->allocators.realloc(ctx, arrays.buffer, bytes) : ctx->allocators.alloc(ctx, bytes);
    if (!block) return false;

    arrays.buffer = static_cast<GlVertex*>(block);
    arrays.bufferBytes = bytes;
    // Each color points into its own slot, so a move of the block leaves the old pointers stale.
    std::for_each_n(arrays.buffer, bytes / sizeof(GlVertex), [](GlVertex& v) { v.color = &v.frontColor; });

    // The vertex cache lives in the same block, and may hold primitives.
    const auto follow = [&](GlVertex*& v) {
        if (v) v = arrays.buffer + (reinterpret_cast<uintptr_t>(v) - oldAddress) / sizeof(GlVertex);
    };
    follow(ctx->vertexCache.write);
    for (GlPrimBatch& batch : ctx->vertexCache.batches) follow(batch.first);
    return true;
}

}  // namespace

bool __glSizeArrayVertexBuffer(GlContext* ctx, int first, int count) {
    GlVertexArrayState& arrays = ctx->vertexArrays;
    // Subtracting count, rather than adding it to first, keeps the test itself from overflowing.
    if (count > kMaxSlots || first > kMaxSlots - count) return false;
    const int neededBytes = count * sizeof(GlVertex);
    if (neededBytes > arrays.bufferBytes && !growBuffer(ctx, neededBytes)) return false;
    // For first = 100, base[100] is buffer[0]. The arithmetic is on integers because base may lie
    // outside the block.
    arrays.base = reinterpret_cast<GlVertex*>(reinterpret_cast<uintptr_t>(arrays.buffer) - first * sizeof(GlVertex));
    return true;
}

}  // namespace sarne
