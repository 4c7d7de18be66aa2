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

// Views packed floats as a T in place, so T must consist of floats in the packed order; the
// reference points into the list itself.
template <class T>
const T& packedAs(const float* packed) {
    return *reinterpret_cast<const T*>(packed);
}

// `fillSlot` reads the colour from the current state and never from the packed data, so this must
// run before it for each vertex.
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
    // Normals and texture coordinates that the batch carries leave the set, but a colour does not,
    // since `takePackedColor` makes it current first. If all three are needed and the batch has
    // normals, colour and texture coordinates remain.
    const uint32_t needed = neededAttribs(ctx) & ~(attribs & (kAttribNormal | kAttribTexCoord));
    // The two exclusive-ors clear kAttribColor and set kAttribIsIndex.
    return (needed & kAttribColor) && !ctx->format.rgbaMode ? needed ^ kAttribColor ^ kAttribIsIndex : needed;
}

template <int coordinates, uint32_t attribs>
void fillSlot(const GlContext* ctx, GlVertex* v, const float* packed, uint32_t fromCurrent) {
    // The offsets are known at compile time, and parts that the batch lacks leave no code behind.
    constexpr PackedLayout layout(attribs);
    const GlCurrentState& current = ctx->state.current;
    // Assigned rather than added, so flags from an earlier use of the slot are gone.
    v->flags = current.edgeFlag | sizeClassFlags(coordinates);
    // Copies just the coordinates that the batch has, 8 bytes for two of them.
    std::memcpy(&v->obj, packed + layout.position, coordinates * sizeof(float));
    completeObjectCoords<coordinates>(v);
    if constexpr (attribs & kAttribNormal) v->normal = packedAs<GlVector3>(packed + layout.normal);
    if constexpr (attribs & kAttribTexCoord) v->texture = packedAs<GlCoord>(packed + layout.texCoord);

    if (fromCurrent & kAttribColor) v->frontColor = current.scaledColor;
    // RGBA colour alone is the expected case, so one test skips the three others.
    if (fromCurrent & ~kAttribColor) [[unlikely]] {
        // An index travels in the red component.
        if (fromCurrent & kAttribIsIndex) v->frontColor.r = current.index;
        if (fromCurrent & kAttribNormal) v->normal = xyz(current.normal);
        if (fromCurrent & kAttribTexCoord) v->texture = current.texCoord;
    }
}

// Fills one cache slot for each vertex, brings the current values up to date and returns the next
// entry to run. A glEnd right behind the batch is carried out here as well.
template <int coordinates, uint32_t attribs>
const uint8_t* replayBatch(const uint8_t* args) {
    constexpr PackedLayout layout(attribs);
    // With all attributes, in RGBA and with three coordinates, this is 4 + 3 + 4 + 3 = 14 floats.
    constexpr int kStride = layout.position + coordinates;
    GlContext* ctx = currentContext();
    GlVertexCache& cache = ctx->vertexCache;
    const GlListVertexBatch& batch = *argsAs<GlListVertexBatch>(args);
    // Without an open primitive in the cache the batch goes out as commands, and an end entry
    // behind it is left to run by itself.
    if (!cache.enabled || ctx->beginMode != kInsideBegin) return issueBatch(batch, coordinates, attribs);

    // Added to the earlier bits, since one primitive may mix vertices of different sizes.
    cache.sizeBits |= cacheSizeBit(coordinates);
    if constexpr (attribs & kAttribColor) cache.colorChanged = true;
    const uint32_t fromCurrent = attribsFromCurrent<attribs>(ctx);
    const float* packed = batch.vertices(coordinates);
    // `vertices` has already stepped over the box. The test for equality relies on whole strides,
    // as the writer lays them out.
    for (const float* end = packed + batch.count * kStride; packed != end; packed += kStride) {
        // The colour comes first: as a material it may draw what waits in the cache and move the open primitive.
        if constexpr (attribs & kAttribColor) takePackedColor<attribs>(ctx, packed);
        fillSlot<coordinates, attribs>(ctx, takeVertexSlot(ctx), packed, fromCurrent);
    }

    // Needs at least one vertex, which `__glPackVertexBatch` ensures by writing a batch only for a
    // count above 0. The loop kept normals and texture coordinates out of the current state, so
    // the last ones are stored now, as separate commands would have left them.
    const float* last = packed - kStride;
    GlCurrentState& current = ctx->state.current;
    // Only three floats are written, whatever else the current normal holds.
    if constexpr (attribs & kAttribNormal)
        *reinterpret_cast<GlVector3*>(&current.normal) = packedAs<GlVector3>(last + layout.normal);
    if constexpr (attribs & kAttribTexCoord) current.texCoord = packedAs<GlCoord>(last + layout.texCoord);

    // Reads the entry behind the batch, so a batch must not be the last thing in a list's body.
    const GlListEntry& next = packedAs<GlListEntry>(packed);
    if (next.routine != __glReplayEnd) return reinterpret_cast<const uint8_t*>(&next);
    // What waits in the cache must be drawn before the primitive is closed.
    drawOpenPrimitive(ctx, kFlushAll);
    leaveBeginEnd(ctx);
    // The end entry has no arguments, so this is the address of the entry after it.
    return next.args();
}

// Both bits are needed: `colorFloats` tests kAttribColor first, so kAttribIsIndex alone means no
// packed colour.
constexpr uint32_t kAttribIndex = kAttribColor | kAttribIsIndex;

// There are twelve variants for each number of coordinates: four attribute sets without colour,
// four with an index and four with RGBA. The table's two rows of eight share those without colour.
constexpr GlReplayProc __glReplayVertexBatch2 = replayBatch<2, 0>;
constexpr GlReplayProc __glReplayVertexBatch2Normal = replayBatch<2, kAttribNormal>;
constexpr GlReplayProc __glReplayVertexBatch2Index = replayBatch<2, kAttribIndex>;
constexpr GlReplayProc __glReplayVertexBatch2Rgba = replayBatch<2, kAttribColor>;
constexpr GlReplayProc __glReplayVertexBatch2NormalIndex = replayBatch<2, kAttribNormal | kAttribIndex>;
constexpr GlReplayProc __glReplayVertexBatch2NormalRgba = replayBatch<2, kAttribNormal | kAttribColor>;
constexpr GlReplayProc __glReplayVertexBatch2Tex = replayBatch<2, kAttribTexCoord>;
constexpr GlReplayProc __glReplayVertexBatch2NormalTex = replayBatch<2, kAttribNormal | kAttribTexCoord>;
constexpr GlReplayProc __glReplayVertexBatch2IndexTex = replayBatch<2, kAttribIndex | kAttribTexCoord>;
constexpr GlReplayProc __glReplayVertexBatch2RgbaTex = replayBatch<2, kAttribColor | kAttribTexCoord>;
constexpr GlReplayProc __glReplayVertexBatch2NormalIndexTex = replayBatch<2, kAttribAll | kAttribIsIndex>;
constexpr GlReplayProc __glReplayVertexBatch2NormalRgbaTex = replayBatch<2, kAttribAll>;

constexpr GlReplayProc __glReplayVertexBatch3 = replayBatch<3, 0>;
constexpr GlReplayProc __glReplayVertexBatch3Normal = replayBatch<3, kAttribNormal>;
constexpr GlReplayProc __glReplayVertexBatch3Index = replayBatch<3, kAttribIndex>;
constexpr GlReplayProc __glReplayVertexBatch3Rgba = replayBatch<3, kAttribColor>;
constexpr GlReplayProc __glReplayVertexBatch3NormalIndex = replayBatch<3, kAttribNormal | kAttribIndex>;
// Its place in the table: three coordinates in RGBA give row 3, and normal and colour together
// give 3, so 3 * 8 + 3 = 27.
constexpr GlReplayProc __glReplayVertexBatch3NormalRgba = replayBatch<3, kAttribNormal | kAttribColor>;
constexpr GlReplayProc __glReplayVertexBatch3Tex = replayBatch<3, kAttribTexCoord>;
constexpr GlReplayProc __glReplayVertexBatch3NormalTex = replayBatch<3, kAttribNormal | kAttribTexCoord>;
constexpr GlReplayProc __glReplayVertexBatch3IndexTex = replayBatch<3, kAttribIndex | kAttribTexCoord>;
constexpr GlReplayProc __glReplayVertexBatch3RgbaTex = replayBatch<3, kAttribColor | kAttribTexCoord>;
constexpr GlReplayProc __glReplayVertexBatch3NormalIndexTex = replayBatch<3, kAttribAll | kAttribIsIndex>;
constexpr GlReplayProc __glReplayVertexBatch3NormalRgbaTex = replayBatch<3, kAttribAll>;

// These fill rows 4 and 5, places 32 to 47.
constexpr GlReplayProc __glReplayVertexBatch4 = replayBatch<4, 0>;
constexpr GlReplayProc __glReplayVertexBatch4Normal = replayBatch<4, kAttribNormal>;
constexpr GlReplayProc __glReplayVertexBatch4Index = replayBatch<4, kAttribIndex>;
constexpr GlReplayProc __glReplayVertexBatch4Rgba = replayBatch<4, kAttribColor>;
constexpr GlReplayProc __glReplayVertexBatch4NormalIndex = replayBatch<4, kAttribNormal | kAttribIndex>;
constexpr GlReplayProc __glReplayVertexBatch4NormalRgba = replayBatch<4, kAttribNormal | kAttribColor>;
constexpr GlReplayProc __glReplayVertexBatch4Tex = replayBatch<4, kAttribTexCoord>;
constexpr GlReplayProc __glReplayVertexBatch4NormalTex = replayBatch<4, kAttribNormal | kAttribTexCoord>;
constexpr GlReplayProc __glReplayVertexBatch4IndexTex = replayBatch<4, kAttribIndex | kAttribTexCoord>;
constexpr GlReplayProc __glReplayVertexBatch4RgbaTex = replayBatch<4, kAttribColor | kAttribTexCoord>;
constexpr GlReplayProc __glReplayVertexBatch4NormalIndexTex = replayBatch<4, kAttribAll | kAttribIsIndex>;
constexpr GlReplayProc __glReplayVertexBatch4NormalRgbaTex = replayBatch<4, kAttribAll>;

// In the order of `batchOpcode`: by coordinates, then a colour-index and an RGBA row, each by kAttrib bits.
// clang-format off
constexpr GlReplayProc kBatchExecutors[kOpEndOfBatches - kOpFirstBatch] = {
    __glReplayVertexBatch2, __glReplayVertexBatch2Normal, __glReplayVertexBatch2Index,
        __glReplayVertexBatch2NormalIndex, __glReplayVertexBatch2Tex, __glReplayVertexBatch2NormalTex,
        __glReplayVertexBatch2IndexTex, __glReplayVertexBatch2NormalIndexTex,
    __glReplayVertexBatch2, __glReplayVertexBatch2Normal, __glReplayVertexBatch2Rgba,
        __glReplayVertexBatch2NormalRgba, __glReplayVertexBatch2Tex, __glReplayVertexBatch2NormalTex,
        __glReplayVertexBatch2RgbaTex, __glReplayVertexBatch2NormalRgbaTex,
    __glReplayVertexBatch3, __glReplayVertexBatch3Normal, __glReplayVertexBatch3Index,
        __glReplayVertexBatch3NormalIndex, __glReplayVertexBatch3Tex, __glReplayVertexBatch3NormalTex,
        __glReplayVertexBatch3IndexTex, __glReplayVertexBatch3NormalIndexTex,
    __glReplayVertexBatch3, __glReplayVertexBatch3Normal, __glReplayVertexBatch3Rgba,
        __glReplayVertexBatch3NormalRgba, __glReplayVertexBatch3Tex, __glReplayVertexBatch3NormalTex,
        __glReplayVertexBatch3RgbaTex, __glReplayVertexBatch3NormalRgbaTex,
    __glReplayVertexBatch4, __glReplayVertexBatch4Normal, __glReplayVertexBatch4Index,
        __glReplayVertexBatch4NormalIndex, __glReplayVertexBatch4Tex, __glReplayVertexBatch4NormalTex,
        __glReplayVertexBatch4IndexTex, __glReplayVertexBatch4NormalIndexTex,
    __glReplayVertexBatch4, __glReplayVertexBatch4Normal, __glReplayVertexBatch4Rgba,
        __glReplayVertexBatch4NormalRgba, __glReplayVertexBatch4Tex, __glReplayVertexBatch4NormalTex,
        __glReplayVertexBatch4RgbaTex, __glReplayVertexBatch4NormalRgbaTex,
};
// clang-format on

}  // namespace sarne
