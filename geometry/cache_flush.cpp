// Flushing the vertex cache: each recorded primitive is processed as a run and drawn by its mode's run renderer. A
// primitive that goes on keeps the vertices that its next piece shares with this one.
#include "fpu.h"
#include "geometry/array_processing.h"
#include "geometry/cache.h"
#include "geometry/primitives.h"
#include "geometry/run_renderers.h"
#include "icd/buffer_lock.h"

namespace sarne {
namespace {

// The run renderers take their slots and procedures from the array state, so the flush borrows those for a scope.
class BorrowedArrayState {
public:
    explicit BorrowedArrayState(GlVertexArrayState& arrays)
        : arrays_(arrays),
          flags_(arrays.flags),
          base_(arrays.base),
          processVertex_(arrays.processVertex),
          transformVertex_(arrays.transformVertex),
          compositeTransform_(arrays.compositeTransform),
          clipProject_(arrays.clipProject),
          completeVertex_(arrays.completeVertex) {
        arrays.flags = (arrays.flags & ~ARRAYS_RESIDENT) | ARRAYS_STALE;
        arrays.transformVertex = __glTransformArrayVertex;
    }

    ~BorrowedArrayState() {
        arrays_.flags = flags_;
        arrays_.base = base_;
        arrays_.processVertex = processVertex_;
        arrays_.transformVertex = transformVertex_;
        arrays_.compositeTransform = compositeTransform_;
        arrays_.clipProject = clipProject_;
        arrays_.completeVertex = completeVertex_;
    }

    BorrowedArrayState(const BorrowedArrayState&) = delete;

private:
    GlVertexArrayState& arrays_;
    uint32_t flags_;
    GlVertex* base_;
    GlProcessVertexProc processVertex_;
    decltype(GlVertexArrayState::transformVertex) transformVertex_;
    GlTransformProc compositeTransform_;
    decltype(GlVertexArrayState::clipProject) clipProject_;
    decltype(GlVertexArrayState::completeVertex) completeVertex_;
};

void renderRun(GlContext* ctx, GLenum mode, int first, int count) {
    ctx->vertexArrays.renderMode[mode](ctx, first, count, nullptr);
}

// Once it is split, a loop is drawn as strips. Slot 0 keeps its first vertex, which closes the last strip.
void drawLineLoopPiece(GlContext* ctx, CacheFlushMode flush) {
    GlVertexCache& cache = ctx->vertexCache;
    if (!(cache.flags & kCacheLoopContinues)) {
        renderRun(ctx, flush == kFlushAll ? GL_LINE_LOOP : GL_LINE_STRIP, 0, cache.count);
    } else {
        if (flush == kFlushAll) copyVertex(cache.write + cache.count++, cache.write);
        renderRun(ctx, GL_LINE_STRIP, 1, cache.count - 1);
    }
    if (flush == kFlushPiece) cache.flags |= kCacheLoopContinues;
}

// The seam between two pieces runs from the last vertex back to the first, and is no boundary edge of either.
void drawPolygonPiece(GlContext* ctx, CacheFlushMode flush) {
    GlVertexCache& cache = ctx->vertexCache;
    if (cache.count < kMinimumCount[GL_POLYGON]) return;
    HiddenEdge earlierSeam(cache.write, cache.flags & kCachePolygonContinues);
    HiddenEdge laterSeam(cache.write + cache.count - 1, flush == kFlushPiece);
    renderRun(ctx, GL_POLYGON, 0, cache.count);
    if (flush == kFlushPiece) cache.flags |= kCachePolygonContinues;
}

void finishPrimitive(GlContext* ctx) {
    GlVertexCache& cache = ctx->vertexCache;
    cache.count = cache.completed = cache.clipCodes = 0;
    cache.flags &= ~(kCacheLoopContinues | kCachePolygonContinues | kCachePieceContinues | kCacheCompletedEarly);
    ctx->vertexArrays.carriedProcessed = false;
}

void carryOver(GlContext* ctx) {
    GlVertexCache& cache = ctx->vertexCache;
    carrySharedVertices(cache.mode, cache.write, cache.count);
    cache.count = carriedCount(cache.mode);
    cache.completed = 0;  // a carried vertex is still unlit if none of its primitives has shown yet

    uint32_t carriedFlags = 0;
    for (int i = 0; i < cache.count; ++i) carriedFlags |= cache.write[i].flags;
    cache.clipCodes = carriedFlags & VERTEX_REJECT_MASK;

    // A line's carried vertices are processed again, and generated code would take an eye-space normal for a new one.
    // The next piece of a line carries the stipple pattern on.
    const bool lines = isLineMode(cache.mode);
    ctx->vertexArrays.carriedProcessed = !lines;
    if (lines) cache.flags |= kCachePieceContinues | (carriedFlags & VERTEX_EYE_NORMAL ? kCacheCompletedEarly : 0);
}

// Draws the `count` vertices at `write`, and leaves `count` at the number carried over.
template <GLenum mode>
void flushCached(GlContext* ctx, CacheFlushMode flush) {
    if constexpr (mode == GL_LINE_LOOP) {
        drawLineLoopPiece(ctx, flush);
    } else if constexpr (mode == GL_POLYGON) {
        drawPolygonPiece(ctx, flush);
    } else {
        renderRun(ctx, mode, 0, ctx->vertexCache.count);
    }
    if (flush == kFlushPiece && carriedCount(mode) > 0) return carryOver(ctx);
    finishPrimitive(ctx);
}

constexpr auto __glFlushCachedPoints = flushCached<GL_POINTS>;
constexpr auto __glFlushCachedLines = flushCached<GL_LINES>;
constexpr auto __glFlushCachedLineLoop = flushCached<GL_LINE_LOOP>;
constexpr auto __glFlushCachedLineStrip = flushCached<GL_LINE_STRIP>;
constexpr auto __glFlushCachedTriangles = flushCached<GL_TRIANGLES>;
constexpr auto __glFlushCachedTriStrip = flushCached<GL_TRIANGLE_STRIP>;
constexpr auto __glFlushCachedTriFan = flushCached<GL_TRIANGLE_FAN>;
constexpr auto __glFlushCachedQuads = flushCached<GL_QUADS>;
constexpr auto __glFlushCachedQuadStrip = flushCached<GL_QUAD_STRIP>;
constexpr auto __glFlushCachedPolygon = flushCached<GL_POLYGON>;

constexpr void (*gVertexCacheRenderProcs[kPrimitiveModeCount])(GlContext* ctx, CacheFlushMode flush) = {
    __glFlushCachedPoints,    __glFlushCachedLines,    __glFlushCachedLineLoop, __glFlushCachedLineStrip,
    __glFlushCachedTriangles, __glFlushCachedTriStrip, __glFlushCachedTriFan,   __glFlushCachedQuads,
    __glFlushCachedQuadStrip, __glFlushCachedPolygon,
};

int largestSize(uint32_t sizeBits) { return sizeBits & cacheSizeBit(4) ? 4 : sizeBits & cacheSizeBit(3) ? 3 : 2; }

void drawBatches(GlContext* ctx, CacheFlushMode flush) {
    GlVertexCache& cache = ctx->vertexCache;
    GlVertexArrayState& arrays = ctx->vertexArrays;
    BorrowedArrayState borrowed(arrays);
    for (int i = 0; i < cache.batchCount; ++i) {
        const GlPrimBatch& batch = cache.batches[i];
        const int size = largestSize(batch.sizeBits);
        selectVertexSize(ctx, size);
        arrays.processVertex =
            cache.flags & kCacheCompletedEarly ? __glProcessArrayVertices : cache.processVertex[size - 2];
        cache.write = arrays.base = batch.first;
        cache.count = batch.count;
        cache.colorChanged = batch.colorChanged;
        cache.mode = batch.mode;
        gVertexCacheRenderProcs[batch.mode](ctx, i == cache.batchCount - 1 ? flush : kFlushAll);
    }
}

// The lock comes first, because taking it can choose the procedures anew.
void lockAndDrawBatches(GlContext* ctx, CacheFlushMode flush) {
    ScopedDrawing drawing(ctx);
    if (ctx->hw.softwareSpans != kSpansHardware) return drawBatches(ctx, flush);
    ScopedFpuControl singlePrecision(kFpuSingleNearest);  // all that the chip takes, and divisions finish sooner
    drawBatches(ctx, flush);
}

}  // namespace

void __glFlushVertexCache(GlContext* ctx, CacheFlushMode mode) {
    GlVertexCache& cache = ctx->vertexCache;
    if (cache.budget != kCacheBudget) {
        lockAndDrawBatches(ctx, mode);
    } else {
        finishPrimitive(ctx);
    }

    GlVertex* start = cache.batches[0].first;
    if (cache.write != start) {
        for (int i = 0; i < cache.count; ++i) copyVertex(start + i, cache.write + i);
    }
    cache.write = start;
    cache.batchCount = 0;
    cache.budget = kCacheBudget;
    if (mode == kFlushAll) cache.flags &= ~kCachePending;
}

}  // namespace sarne
