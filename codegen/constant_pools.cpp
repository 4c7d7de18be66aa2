// A pool that fills up goes on in a new array of twice the size. The old one is no longer searched, but it stays,
// because routines in the caches address its entries.
#include "codegen/constant_pools.h"

#include "codegen/assembler.h"
#include "context.h"

namespace sarne {
namespace {

constexpr uint32_t kFirstCapacity = 1000;

// Heads each array's allocation, and keeps the quadwords behind it aligned.
struct alignas(8) PoolBlock {
    PoolBlock* earlier;
};

// A view of one pool's words in the context.
template <class Value>
struct Pool {
    GlContext* ctx;
    Value*& values;
    uint32_t& count;
    uint32_t& capacity;

    bool startArray(uint32_t entries) {
        auto* block = static_cast<PoolBlock*>(ctx->allocators.alloc(ctx, sizeof(PoolBlock) + entries * sizeof(Value)));
        if (!block) return false;
        block->earlier = static_cast<PoolBlock*>(ctx->og.poolBlocks);
        ctx->og.poolBlocks = block;
        values = reinterpret_cast<Value*>(block + 1);
        count = 0;
        capacity = entries;
        return true;
    }

    bool makeRoom() { return count < capacity || startArray(2 * capacity); }

    // `wanted` is compared as given: a double that no float equals is stored afresh each time.
    template <class Wanted>
    const Value* intern(Wanted wanted) {
        for (uint32_t i = 0; i < count; ++i)
            if (values[i] == wanted) return &values[i];
        if (!makeRoom()) return nullptr;
        Value* entry = &values[count++];
        *entry = static_cast<Value>(wanted);
        makeRoom();
        return entry;
    }
};

Pool<float> floats(GlContext* ctx) { return {ctx, ctx->og.floatPool, ctx->og.floatCount, ctx->og.floatCapacity}; }
Pool<uint64_t> quads(GlContext* ctx) { return {ctx, ctx->og.quadPool, ctx->og.quadCount, ctx->og.quadCapacity}; }

GlOgNode* operandFor(GlContext* ctx, const void* entry) {
    if (!entry) ctx->og.failed = true;
    return __glOgNewBaseOperand(ctx, __glOgNewImmediate(ctx, addressOf(entry)), nullptr);
}

}  // namespace

bool createConstantPools(GlContext* ctx) {
    return floats(ctx).startArray(kFirstCapacity) && quads(ctx).startArray(kFirstCapacity);
}

void freeConstantPools(GlContext* ctx) {
    while (auto* block = static_cast<PoolBlock*>(ctx->og.poolBlocks)) {
        ctx->og.poolBlocks = block->earlier;
        ctx->allocators.free(ctx, block);
    }
    ctx->og.floatPool = nullptr;
    ctx->og.quadPool = nullptr;
}

GlOgNode* __glOgFloatConstant(GlContext* ctx, double value) { return operandFor(ctx, floats(ctx).intern(value)); }

GlOgNode* __glOgQuadConstant(GlContext* ctx, uint16_t lane0, uint16_t lane1, uint16_t lane2, uint16_t lane3) {
    const uint64_t value = lane0 | uint64_t{lane1} << 16 | uint64_t{lane2} << 32 | uint64_t{lane3} << 48;
    return operandFor(ctx, quads(ctx).intern(value));
}

}  // namespace sarne
