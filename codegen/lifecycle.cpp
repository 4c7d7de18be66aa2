// Creation and destruction of everything that the code generator owns in a context.
#include "codegen/caches.h"
#include "codegen/code_memory.h"
#include "codegen/codegen.h"
#include "codegen/constant_pools.h"

namespace sarne {
namespace {

// Creation records the cache sizes and vertex layout in the context, then allocates caches, vertex
// routine code and constant pools, and destruction releases those three in reverse order.
constexpr GlOgCacheSizes kCacheSizes = {
    .texelFetch = {4, 1024},
    .depthTest = {4, 256},
    .triangleSetup = {40, 4096},
    .scratchBytes = kScratchBytes,
    .spanLoop = {40, 16384},
    .drawVertexes = {20, 1024},
};

bool createVertexRoutineCache(GlContext* ctx) {
    GlOgVertexRoutineCache& cache = ctx->vertexRoutineCache;
    if (!allocateCodeBlock(ctx, &cache.code, cache.kEntries * cache.kCodeBytes)) return false;
    // Entries share one block in fixed slices, so entry 2 starts 2 * kCodeBytes in and freeing the
    // block releases them all.
    for (int i = 0; i < cache.kEntries; ++i) cache.entries[i] = {0, {}, cache.code.start + i * cache.kCodeBytes};
    cache.mru = cache.entries;
    cache.nextVictim = 0;
    return true;
}

}  // namespace

bool createCodeGenerator(GlContext* ctx) {
    ctx->codeCacheSizes = kCacheSizes;
    __glOgUseStandardVertexLayout(ctx);
    if (__glOgCreateCaches(ctx) && createVertexRoutineCache(ctx) && createConstantPools(ctx)) return true;
    // The && chain stops at the first failure, so this can run before the later parts were
    // allocated, and the freeing calls have to cope with that.
    destroyCodeGenerator(ctx);
    return false;
}

void destroyCodeGenerator(GlContext* ctx) {
    freeConstantPools(ctx);
    freeCodeBlock(ctx, &ctx->vertexRoutineCache.code);
    __glOgFreeCaches(ctx);
}

}  // namespace sarne
