// Running a packed batch: its vertices go straight into the vertex cache's slots, with no call for each command.
#pragma once

#include <cstring>

#include "core/command.h"
#include "dlist/batches.h"
#include "dlist/list_object.h"
#include "dlist/special_commands.h"
#include "geometry/cache.h"
#include "geometry/capture.h"
#include "geometry/completion.h"

namespace sarne {

// Issues the batch as the commands that it was packed from, for when the cache has no primitive open.
const uint8_t* issueBatch(const GlListVertexBatch& batch, int coordinates, uint32_t attribs);

template <class T>
const T& packedAs(const float* packed) {
    return *reinterpret_cast<const T*>(packed);
}

template <uint32_t attribs>
void takePackedColor(GlContext* ctx, const float* packed) {
    if constexpr (attribs & kAttribIsIndex) {
        ctx->state.current.index = *packed;
    } else {
        ctx->state.current.color = packedAs<GlColor>(packed);
    }
    ctx->procs.colorChanged(ctx);
}

// The attributes that each vertex takes from the current values. An index is kAttribIsIndex alone here.
template <uint32_t attribs>
uint32_t attribsFromCurrent(const GlContext* ctx) {
    const uint32_t needed = neededAttribs(ctx) & ~(attribs & (kAttribNormal | kAttribTexCoord));
    return (needed & kAttribColor) && !ctx->format.rgbaMode ? needed ^ kAttribColor ^ kAttribIsIndex : needed;
}

template <int coordinates, uint32_t attribs>
void fillSlot(const GlContext* ctx, GlVertex* v, const float* packed, uint32_t fromCurrent) {
    constexpr PackedLayout layout(attribs);
    const GlCurrentState& current = ctx->state.current;
    v->flags = current.edgeFlag | sizeClassFlags(coordinates);
    std::memcpy(&v->obj, packed + layout.position, coordinates * sizeof(float));
    completeObjectCoords<coordinates>(v);
    if constexpr (attribs & kAttribNormal) v->normal = packedAs<GlVector3>(packed + layout.normal);
    if constexpr (attribs & kAttribTexCoord) v->texture = packedAs<GlCoord>(packed + layout.texCoord);

    if (fromCurrent & kAttribColor) v->frontColor = current.scaledColor;
    if (fromCurrent & ~kAttribColor) [[unlikely]] {
        if (fromCurrent & kAttribIsIndex) v->frontColor.r = current.index;
        if (fromCurrent & kAttribNormal) v->normal = xyz(current.normal);
        if (fromCurrent & kAttribTexCoord) v->texture = current.texCoord;
    }
}

template <int coordinates, uint32_t attribs>
const uint8_t* replayBatch(const uint8_t* args) {
    constexpr PackedLayout layout(attribs);
    constexpr int kStride = layout.position + coordinates;
    GlContext* ctx = currentContext();
    GlVertexCache& cache = ctx->vertexCache;
    const GlListVertexBatch& batch = *argsAs<GlListVertexBatch>(args);
    if (!cache.enabled || ctx->beginMode != kInsideBegin) return issueBatch(batch, coordinates, attribs);

    cache.sizeBits |= cacheSizeBit(coordinates);
    if constexpr (attribs & kAttribColor) cache.colorChanged = true;
    const uint32_t fromCurrent = attribsFromCurrent<attribs>(ctx);
    const float* packed = batch.vertices(coordinates);
    for (const float* end = packed + batch.count * kStride; packed != end; packed += kStride) {
        // The colour comes first: as a material it may draw what waits in the cache and move the open primitive.
        if constexpr (attribs & kAttribColor) takePackedColor<attribs>(ctx, packed);
        fillSlot<coordinates, attribs>(ctx, takeVertexSlot(ctx), packed, fromCurrent);
    }

    const float* last = packed - kStride;
    GlCurrentState& current = ctx->state.current;
    if constexpr (attribs & kAttribNormal)
        *reinterpret_cast<GlVector3*>(&current.normal) = packedAs<GlVector3>(last + layout.normal);
    if constexpr (attribs & kAttribTexCoord) current.texCoord = packedAs<GlCoord>(last + layout.texCoord);

    const GlListEntry& next = packedAs<GlListEntry>(packed);
    if (next.routine != __glReplayEnd) return reinterpret_cast<const uint8_t*>(&next);
    drawOpenPrimitive(ctx, kFlushAll);
    leaveBeginEnd(ctx);
    return next.args();
}

constexpr uint32_t kAttribIndex = kAttribColor | kAttribIsIndex;

// X(what the executors' names end in, the attributes that they unpack), each for 2, 3 and 4 coordinates
// clang-format off
#define SARNE_BATCH_KINDS(X) \
    X(, 0) \
    X(Normal, kAttribNormal) \
    X(Index, kAttribIndex) \
    X(Rgba, kAttribColor) \
    X(NormalIndex, kAttribNormal | kAttribIndex) \
    X(NormalRgba, kAttribNormal | kAttribColor) \
    X(Tex, kAttribTexCoord) \
    X(NormalTex, kAttribNormal | kAttribTexCoord) \
    X(IndexTex, kAttribIndex | kAttribTexCoord) \
    X(RgbaTex, kAttribColor | kAttribTexCoord) \
    X(NormalIndexTex, kAttribNormal | kAttribIndex | kAttribTexCoord) \
    X(NormalRgbaTex, kAttribNormal | kAttribColor | kAttribTexCoord)
// clang-format on

#define X(kind, attribs)                                                                  \
    inline constexpr GlReplayProc __glReplayVertexBatch2##kind = replayBatch<2, attribs>; \
    inline constexpr GlReplayProc __glReplayVertexBatch3##kind = replayBatch<3, attribs>; \
    inline constexpr GlReplayProc __glReplayVertexBatch4##kind = replayBatch<4, attribs>;
SARNE_BATCH_KINDS(X)
#undef X

}  // namespace sarne
