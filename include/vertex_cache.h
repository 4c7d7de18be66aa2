// The vertex cache: immediate-mode vertices wait here untransformed, several primitives at a time, so that one lock
// of the drawable and one pass of a per-vertex routine serve them all.
#pragma once

#include "vertex.h"
#include "vertex_arrays.h"

namespace sarne {

constexpr int kCacheBudget = 192;    // slots for all waiting primitives
constexpr int kCachePieceSize = 96;  // a longer primitive is drawn in pieces
constexpr int kCacheGranule = 24;    // pieces end at multiples of this: whole lines, triangles and quads, even strips
constexpr int kCacheBatches = kCacheBudget / kCacheGranule;

// `GlVertexCache::flags`
constexpr uint32_t kCacheLoopContinues = 0x1;     // the open line loop has been drawn in part
constexpr uint32_t kCachePolygonContinues = 0x2;  // the open polygon has been drawn in part
constexpr uint32_t kCachePending = 0x4;           // primitives wait to be drawn
constexpr uint32_t kCacheCompletedEarly = 0x8;    // some vertices were completed before their processing
constexpr uint32_t kCachePieceContinues = 0x10;   // the open line strip or loop has been drawn in part
// Whether the open primitive has been drawn in part, whatever its mode.
constexpr uint32_t kCacheAnyPieceContinues = kCacheLoopContinues | kCachePolygonContinues | kCachePieceContinues;

// `sizeBits` has one of these for each number of coordinates that the primitive's vertices came with.
constexpr uint32_t cacheSizeBit(int coordinates) { return 1u << (coordinates - 2); }

enum CacheFlushMode {
    kFlushAll = 1,    // every primitive is complete
    kFlushPiece = 2,  // the last one goes on, and keeps the vertices that its next piece shares
};

struct GlPrimBatch {
    GlVertex* first;
    int32_t count;
    bool colorChanged;
    GLenum mode;
    uint32_t sizeBits;
};

struct GlVertexCache {
    GlVertex* write;  // first vertex of the primitive being collected or drawn
    int32_t count;
    int32_t budget;  // slots left, counted from `write`
    uint32_t flags;
    bool enabled;
    bool colorChanged;  // the current colour or index was set since glBegin
    GLenum mode;
    int32_t completed;  // leading vertices known to have keptNeeds
    uint32_t sizeBits;
    uint32_t clipCodes;  // the flags of the run's processed vertices, or-ed
    int32_t batchCount;
    GlPrimBatch batches[kCacheBatches];
    void (*copyAttribs)(GlContext* ctx, GlVertex* v);
    GlProcessVertexProc processVertex[3];  // for 2, 3 and 4 coordinates
};

}  // namespace sarne
