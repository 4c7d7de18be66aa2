// The vertex cache's entry points. They only store; transforming, clipping and lighting wait for the flush.
#include "geometry/cache.h"

#include <cstdlib>
#include <cstring>

#include "codegen/codegen.h"
#include "core/command.h"
#include "geometry/array_processing.h"
#include "geometry/capture.h"
#include "geometry/completion.h"

namespace sarne {
namespace {

// Gathers the vertices of successive primitives in one buffer, so that several can be drawn by a
// single flush. Begin opens a primitive behind the last recorded batch, each vertex call fills a
// slot with coordinates and current attributes, and End records the batch and either lets it wait
// or flushes. `budget` falls with every primitive that ends and is restored by the flush. A
// material change inside a primitive lights the vertices given so far, which then rules out
// waiting. Initialisation sets the buffer start that all of this relies on.
uint8_t disableGeneratedVertexCache;

// A primitive takes whole granules, with room for at least one more vertex.
int reservedSlots(int count) { return (count / kCacheGranule + 1) * kCacheGranule; }

// Each waiting batch has used at least one granule, so the budget also limits how many there can
// be.
void recordOpenPrimitive(GlVertexCache& cache) {
    cache.batches[cache.batchCount++] = {cache.write, cache.count, cache.colorChanged, cache.mode, cache.sizeBits};
}

// The open primitive moves whole to the start of the buffer, so it is never cut inside a line, triangle or quad.
void drawEarlierPrimitives(GlContext* ctx) {
    GlVertexCache& cache = ctx->vertexCache;
    if (cache.batchCount == 0) return;

    // Noted before the flush, which moves `write` back to the buffer's start and clears the count
    // and the pending flag.
    const int start = cache.write - cache.batches[0].first, count = cache.count;
    const GLenum mode = cache.mode;
    const bool colorChanged = cache.colorChanged;
    __glFlushVertexCache(ctx, kFlushAll);
    // The target lies below the source, so copying upwards is right even where the two ranges
    // overlap.
    for (int i = 0; i < count; ++i) copyVertex(cache.write + i, cache.write + start + i);
    cache.count = count;
    cache.mode = mode;
    cache.colorChanged = colorChanged;
    cache.flags |= kCachePending;
}

void GLAPIENTRY __glCacheBegin(GLenum mode) {
    GlContext* ctx = currentContext();
    noticeTextureChanges(ctx);
    if (ctx->beginMode == kNeedsValidation) {
        validateIfNeeded(ctx);
        // Starts over through the exec table, to reach whichever Begin stands there after
        // validation.
        return ctx->execDispatch->entries.Begin(mode);
    }
    if (rejectInsideBegin(ctx)) return;
    if (mode > GL_POLYGON) return __glSetError(GL_INVALID_ENUM);

    ctx->beginMode = kInsideBegin;
    GlVertexCache& cache = ctx->vertexCache;
    if (ctx->renderMode == GL_RENDER) cache.flags |= kCachePending;
    // This `first` was set by initialisation for batch 0, and by the preceding End for a later
    // one.
    cache.write = cache.batches[cache.batchCount].first;
    cache.count = 0;
    cache.mode = mode;
    cache.sizeBits = 0;
    cache.colorChanged = false;
    invalidateResidentVertices(ctx);  // they share the buffer
}

template <int size>
void GLAPIENTRY cacheVertex(const GLfloat* coordinates) {
    GlContext* ctx = currentContext();
    GlVertexCache& cache = ctx->vertexCache;
    // A vertex outside Begin and End is dropped without an error.
    if (ctx->beginMode != kInsideBegin) return;

    // May draw a full piece first and move `write`, so the slot's address is not known before this
    // call.
    GlVertex* v = takeVertexSlot(ctx);
    // The flush processes the whole primitive at its largest size: a mix of 2 and 4 coordinates
    // runs as 4.
    cache.sizeBits |= cacheSizeBit(size);
    // Assigned rather than merged, so nothing stays from the slot's previous vertex.
    v->flags = ctx->state.current.edgeFlag | sizeClassFlags(size);
    std::memcpy(&v->obj, coordinates, size * sizeof(float));
    completeObjectCoords<size>(v);
    cache.copyAttribs(ctx, v);
}

constexpr auto __glCacheVertex2fv = cacheVertex<2>;
constexpr auto __glCacheVertex3fv = cacheVertex<3>;
constexpr auto __glCacheVertex4fv = cacheVertex<4>;

void GLAPIENTRY __glCacheEnd() {
    GlContext* ctx = currentContext();
    if (ctx->beginMode != kInsideBegin) return __glSetError(GL_INVALID_OPERATION);

    // Feedback and selection must have each primitive at once, to keep it in order with pass-throughs and names.
    GlVertexCache& cache = ctx->vertexCache;
    // A flush applies kCacheCompletedEarly to all its batches, so a primitive that was lit early
    // must not share one with later primitives.
    const bool mayWait = (cache.flags & (kCachePending | kCacheCompletedEarly)) == kCachePending;
    // With a granule of 8, for example, 7 vertices would reserve 8 slots and 8 would reserve 16.
    const int taken = cache.flags & kCachePending ? reservedSlots(cache.count) : cache.count;
    recordOpenPrimitive(cache);
    // A budget below kCacheBudget is also how the flush knows that there is something to draw.
    cache.budget -= taken;
    if (mayWait && cache.budget >= kCacheGranule) {
        cache.batches[cache.batchCount].first = cache.write + taken;
    } else {
        __glFlushVertexCache(ctx, kFlushAll);
    }
    leaveBeginEnd(ctx);
}

// Stands in `processVertex` until it is first used, so that state changes which draw nothing generate nothing.
template <int size>
void FASTCALL generateAndProcess(GlContext* ctx, int slot, int element, int count) {
    GlProcessVertexProc routine = __glOgGenVertexRoutine(ctx, size, kVertexRoutineCached);
    if (!routine) routine = __glProcessArrayVertices;
    // The array state's copy serves the rest of this flush, and the cache's copy the later ones,
    // until the procedures are installed again. Sizes 2 to 4 have the indices 0 to 2.
    ctx->vertexArrays.processVertex = ctx->vertexCache.processVertex[size - 2] = routine;
    routine(ctx, slot, element, count);
}

constexpr GlProcessVertexProc __glGenCachedVertex2 = generateAndProcess<2>;
constexpr GlProcessVertexProc __glGenCachedVertex3 = generateAndProcess<3>;
constexpr GlProcessVertexProc __glGenCachedVertex4 = generateAndProcess<4>;

constexpr GlVertexProc __glCacheCopyNormal = copyCurrentAttribs<kAttribNormal, true>;
constexpr GlVertexProc __glCacheCopyColor = copyCurrentAttribs<kAttribColor, true>;
constexpr GlVertexProc __glCacheCopyIndex = copyCurrentAttribs<kAttribColor, false>;
constexpr GlVertexProc __glCacheCopyNormalColor = copyCurrentAttribs<kAttribNormal | kAttribColor, true>;
constexpr GlVertexProc __glCacheCopyNormalIndex = copyCurrentAttribs<kAttribNormal | kAttribColor, false>;
constexpr GlVertexProc __glCacheCopyTexCoord = copyCurrentAttribs<kAttribTexCoord, true>;
constexpr GlVertexProc __glCacheCopyNormalTexCoord = copyCurrentAttribs<kAttribNormal | kAttribTexCoord, true>;
constexpr GlVertexProc __glCacheCopyColorTexCoord = copyCurrentAttribs<kAttribColor | kAttribTexCoord, true>;
constexpr GlVertexProc __glCacheCopyIndexTexCoord = copyCurrentAttribs<kAttribColor | kAttribTexCoord, false>;
constexpr GlVertexProc __glCacheCopyAll = copyCurrentAttribs<kAttribAll, true>;
constexpr GlVertexProc __glCacheCopyAllIndex = copyCurrentAttribs<kAttribAll, false>;

// By kAttrib bits; a vertex always needs a normal or a colour.
constexpr GlVertexProc kRgbaCopiers[kAttribAll + 1] = {
    nullptr,
    __glCacheCopyNormal,
    __glCacheCopyColor,
    __glCacheCopyNormalColor,
    __glCacheCopyTexCoord,
    __glCacheCopyNormalTexCoord,
    __glCacheCopyColorTexCoord,
    __glCacheCopyAll,
};
// Differs from the RGBA table only in the entries that copy a colour.
constexpr GlVertexProc kIndexCopiers[kAttribAll + 1] = {
    nullptr,
    __glCacheCopyNormal,
    __glCacheCopyIndex,
    __glCacheCopyNormalIndex,
    __glCacheCopyTexCoord,
    __glCacheCopyNormalTexCoord,
    __glCacheCopyIndexTexCoord,
    __glCacheCopyAllIndex,
};

}  // namespace

void __glInitVertexCache(GlContext* ctx) {
    GlVertexCache& cache = ctx->vertexCache;
    const char* enabled = std::getenv("__GL_VCACHE");
    // On when the variable is unset; "0" or text that is not a number turns it off.
    cache.enabled = !enabled || static_cast<uint8_t>(std::atoi(enabled));
    if (const char* disabled = std::getenv("__GL_DISABLE_OG_VCACHE")) disableGeneratedVertexCache = std::atoi(disabled);
    // The first slot of batch 0 stays at the buffer's start from here on, and each flush returns
    // `write` to it.
    cache.batches[0].first = cache.write = ctx->vertexArrays.buffer;
    cache.batchCount = 0;
    cache.budget = kCacheBudget;
}

void __glInstallVertexCacheProcs(GlContext* ctx) {
    GlDispatchTable::Entries& entries = ctx->execDispatch->entries;
    entries.Begin = __glCacheBegin;
    entries.End = __glCacheEnd;
    entries.Vertex2fv = __glCacheVertex2fv;
    entries.Vertex3fv = __glCacheVertex3fv;
    entries.Vertex4fv = __glCacheVertex4fv;
    ctx->procs.completeKeptVertices = __glCompleteCachedVertices;

    GlVertexCache& cache = ctx->vertexCache;
    const bool generate = !disableGeneratedVertexCache && prefersGeneratedVertexRoutines(ctx);
    cache.processVertex[0] = generate ? __glGenCachedVertex2 : __glProcessArrayVertices;
    cache.processVertex[1] = generate ? __glGenCachedVertex3 : __glProcessArrayVertices;
    cache.processVertex[2] = generate ? __glGenCachedVertex4 : __glProcessArrayVertices;
    // A normal and a texture coordinate without a colour, for example, are bits 1 and 4, and entry
    // 5 copies both.
    cache.copyAttribs = (ctx->format.rgbaMode ? kRgbaCopiers : kIndexCopiers)[neededAttribs(ctx)];
    setUpCullVertexTest(ctx);  // glCullFace reruns the vertex chooser, but not the arrays' validation
}

// Out of line, or glVertex would save registers for it at every call.
[[gnu::noinline]] void drawOpenPrimitive(GlContext* ctx, CacheFlushMode mode) {
    recordOpenPrimitive(ctx->vertexCache);
    // Marks the cache as in use, or the flush would take a lone first primitive for nothing to
    // draw. The flush restores the full budget.
    ctx->vertexCache.budget = 0;
    __glFlushVertexCache(ctx, mode);
}

void drawPendingPrimitives(GlContext* ctx) {
    // A plain flush would reset the open primitive's count and lose its vertices.
    if (ctx->beginMode == kInsideBegin) return drawEarlierPrimitives(ctx);
    __glFlushVertexCache(ctx, kFlushAll);
}

void __glCompleteCachedVertices(GlContext* ctx) {
    // Comes first, because it can move the open primitive and reset `completed`, and because the
    // waiting primitives belong to the old material.
    drawEarlierPrimitives(ctx);
    GlVertexCache& cache = ctx->vertexCache;
    // Resumes where the last material change stopped: after 3 lit vertices and 2 new ones, only
    // slots 3 and 4 are lit.
    for (; cache.completed < cache.count; ++cache.completed) {
        GlVertex* v = cache.write + cache.completed;
        applyCullVertexTest(ctx, v);  // while the normal is still in object space
        completeVertex(ctx, v, ctx->assembly.keptNeeds);
    }
    // Makes the flush use the general vertex routine instead of a generated one, and makes End
    // draw at once.
    cache.flags |= kCacheCompletedEarly;
}

}  // namespace sarne
