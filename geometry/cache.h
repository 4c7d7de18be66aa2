// The vertex cache's entry points and its flush.
#pragma once

#include "context.h"

namespace sarne {

// Needs the vertex buffer, so it follows __glInitVertexArrays. The cache owns no memory of its own.
void __glInitVertexCache(GlContext* ctx);

// Puts the cache's glBegin, glEnd and glVertex*fv into the exec table and chooses its per-vertex procedures.
void __glInstallVertexCacheProcs(GlContext* ctx);

// Draws every recorded primitive. kFlushAll clears kCachePending.
void __glFlushVertexCache(GlContext* ctx, CacheFlushMode mode);

// Draws the primitives that wait and then the open one, whose vertices may have been written straight to
// `write` + `count`. After kFlushPiece, `write` and `count` describe the vertices carried over.
void drawOpenPrimitive(GlContext* ctx, CacheFlushMode mode);

// Draws the finished primitives; one that is still open stays open.
void drawPendingPrimitives(GlContext* ctx);

// procs.completeKeptVertices: lights what has been given so far, before the material changes.
void __glCompleteCachedVertices(GlContext* ctx);

// The slot of the open primitive's next vertex. A primitive that has filled its room is drawn in part first.
inline GlVertex* takeVertexSlot(GlContext* ctx) {
    GlVertexCache& cache = ctx->vertexCache;
    if (cache.count >= kCachePieceSize || cache.count >= cache.budget) [[unlikely]]
        drawOpenPrimitive(ctx, kFlushPiece);
    return cache.write + cache.count++;
}

}  // namespace sarne
