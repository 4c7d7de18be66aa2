// The routines that bring array elements into vertex slots, as far as their clip codes and window coordinates. Each
// fetches only the attributes that the state needs, and of a culled vertex only what the cull test reads.
#include "geometry/array_processing.h"

#include <cstring>
#include <initializer_list>

#include "geometry/array_fetch.h"

namespace sarne {
namespace {

void fetch(GlContext* ctx, ArrayIndex index, int element, GlVertex* v) {
    const GlVertexArrayState& arrays = ctx->vertexArrays;
    arrays.fetchAttrib[index](ctx, arrays.array[index].element(element), v);
}

// The colour and the index share their place in the vertex.
ArrayIndex colorArrayOf(const GlContext* ctx) { return ctx->format.rgbaMode ? kColorArray : kIndexArray; }

inline void transform(GlContext* ctx, GlVertex* v) {
    const GlVertexArrayState& arrays = ctx->vertexArrays;
    arrays.compositeTransform(&v->clip, &v->obj, &ctx->matrixStacks.modelviewTop->composite);
    const uint32_t codes = arrays.clipProject(ctx, v);
    v->flags |= codes;
}

void transformUnlessCulled(GlContext* ctx, GlVertex* first, int count) {
    for (GlVertex* v = first; v != first + count; ++v) {
        if (!(v->flags & VERTEX_REJECT_MASK)) transform(ctx, v);
    }
}

// Packed arrays hold three floats for a position or a normal and two for texture coordinates; they need no fetchers.
template <bool packed, ArrayIndex index>
inline void read(GlContext* ctx, int element, GlVertex* v) {
    if constexpr (!packed) return fetch(ctx, index, element, v);
    const void* source = ctx->vertexArrays.array[index].element(element);
    if constexpr (index == kVertexArray) {
        std::memcpy(&v->obj, source, 3 * sizeof(float));
        v->obj.w = 1;
    } else if constexpr (index == kNormalArray) {
        std::memcpy(&v->normal, source, 3 * sizeof(float));
    } else {
        v->texture = {0, 0, 0, 1};
        std::memcpy(&v->texture, source, 2 * sizeof(float));
    }
}

// V stands for the vertex, N for the normal, T for texture coordinates, C for the colour and I for the index.
enum : uint32_t { kV = 0, kN = 0x1, kT = 0x2, kC = 0x4, kI = 0x8, kPacked = 0x10 };

template <uint32_t set>
void FASTCALL process(GlContext* ctx, int slot, int element, int count) {
    constexpr bool packed = set & kPacked;
    GlVertex* first = ctx->vertexArrays.slot(slot);
    for (int k = 0; k < count; ++k) {
        GlVertex* v = first + k;
        const int e = static_cast<uint32_t>(element) + k;
        read<packed, kVertexArray>(ctx, e, v);
        v->flags = ctx->vertexArrays.sizeClass;
        if constexpr (set & kN) {
            read<packed, kNormalArray>(ctx, e, v);
            applyCullVertexTest(ctx, v);
            if (v->flags & VERTEX_CULLED) continue;
        }
        if constexpr (set & kT) read<packed, kTexCoordArray>(ctx, e, v);
        if constexpr (set & kC) fetch(ctx, kColorArray, e, v);
        if constexpr (set & kI) fetch(ctx, kIndexArray, e, v);
    }
    transformUnlessCulled(ctx, first, count);
}

// A culled vertex gets its edge flag too: it is drawn when its neighbours are not culled.
void FASTCALL __glProcessArrayGeneral(GlContext* ctx, int slot, int element, int count) {
    (ctx->format.rgbaMode ? process<kN | kT | kC> : process<kN | kT | kI>)(ctx, slot, element, count);
    GlVertex* first = ctx->vertexArrays.slot(slot);
    for (int k = 0; k < count; ++k) fetch(ctx, kEdgeFlagArray, static_cast<uint32_t>(element) + k, first + k);
}

constexpr GlProcessVertexProc __glProcessArrayV = process<kV>;
constexpr GlProcessVertexProc __glProcessArrayVN = process<kN>;
constexpr GlProcessVertexProc __glProcessArrayVT = process<kT>;
constexpr GlProcessVertexProc __glProcessArrayVNT = process<kN | kT>;
constexpr GlProcessVertexProc __glProcessArrayVNPacked = process<kN | kPacked>;
constexpr GlProcessVertexProc __glProcessArrayVTPacked = process<kT | kPacked>;
constexpr GlProcessVertexProc __glProcessArrayVNTPacked = process<kN | kT | kPacked>;
constexpr GlProcessVertexProc __glProcessArrayVC = process<kC>;
constexpr GlProcessVertexProc __glProcessArrayVNC = process<kN | kC>;
constexpr GlProcessVertexProc __glProcessArrayVTC = process<kT | kC>;
constexpr GlProcessVertexProc __glProcessArrayVNTC = process<kN | kT | kC>;
constexpr GlProcessVertexProc __glProcessArrayVI = process<kI>;
constexpr GlProcessVertexProc __glProcessArrayVNI = process<kN | kI>;
constexpr GlProcessVertexProc __glProcessArrayVTI = process<kT | kI>;
constexpr GlProcessVertexProc __glProcessArrayVNTI = process<kN | kT | kI>;

// By kAttrib bits. A set with a colour has a routine for each colour mode; one without has a packed routine.
constexpr struct {
    GlProcessVertexProc usual, packedOrIndex;
} kProcessRoutines[kAttribAll + 1] = {
    {__glProcessArrayV, __glProcessArrayV},         {__glProcessArrayVN, __glProcessArrayVNPacked},
    {__glProcessArrayVC, __glProcessArrayVI},       {__glProcessArrayVNC, __glProcessArrayVNI},
    {__glProcessArrayVT, __glProcessArrayVTPacked}, {__glProcessArrayVNT, __glProcessArrayVNTPacked},
    {__glProcessArrayVTC, __glProcessArrayVTI},     {__glProcessArrayVNTC, __glProcessArrayVNTI},
};

bool neededArraysArePacked(const GlVertexArrayState& arrays) {
    const auto packedIfNeeded = [&arrays](ArrayIndex index, GlFetchElementProc packedFetcher) {
        if (!(arrays.neededMask & kArrayFields[index])) return true;
        return arrays.fetchAttrib[index] == packedFetcher &&
               arrays.array[index].stride == arrays.array[kVertexArray].stride;
    };
    return packedIfNeeded(kVertexArray, __glFetchVertex3f) && packedIfNeeded(kNormalArray, __glFetchNormal3f) &&
           packedIfNeeded(kTexCoordArray, __glFetchTexCoord2f);
}

}  // namespace

GlProcessVertexProc tableProcessRoutine(const GlContext* ctx) {
    const GlVertexArrayState& arrays = ctx->vertexArrays;
    if (arrays.processIndex == kProcessEverything) return __glProcessArrayGeneral;
    const auto& routines = kProcessRoutines[arrays.processIndex];
    const bool other = arrays.processIndex & kAttribColor ? !ctx->format.rgbaMode : neededArraysArePacked(arrays);
    return other ? routines.packedOrIndex : routines.usual;
}

// Indices often ascend one by one; each such stretch takes a single call.
void __glProcessArrayIndexed(GlContext* ctx, int slot, int position, int count, const uint32_t* indices) {
    const GlVertexArrayState& arrays = ctx->vertexArrays;
    if (!indices) return arrays.processVertex(ctx, slot, position, count);

    for (const uint32_t *stretch = indices + position, *end = stretch + count; stretch != end;) {
        const uint32_t* next = stretch + 1;
        while (next != end && *next == next[-1] + 1) ++next;
        arrays.processVertex(ctx, slot, *stretch, next - stretch);
        slot += next - stretch;
        stretch = next;
    }
}

void __glRefetchArrayVertices(GlContext* ctx, int slot, int element, int count) {
    GlVertex* first = ctx->vertexArrays.slot(slot);
    for (int k = 0; k < count; ++k) {
        for (ArrayIndex index : {kVertexArray, kNormalArray, kTexCoordArray, colorArrayOf(ctx)}) {
            fetch(ctx, index, static_cast<uint32_t>(element) + k, first + k);
        }
        first[k].flags = ctx->vertexArrays.sizeClass;
    }
    transformUnlessCulled(ctx, first, count);
}

void __glRefetchArrayVertex(GlContext* ctx, GlVertex* v, int element) {
    const uint32_t kept = v->flags & (VERTEX_EDGE | VERTEX_CULLED);
    ctx->vertexArrays.processRunInner(ctx, ctx->vertexArrays.slotOf(v), element, 1);
    v->flags |= kept;
}

void FASTCALL __glProcessArrayVertices(GlContext* ctx, int slot, int, int count) {
    uint32_t allFlags = 0;
    for (GlVertex *v = ctx->vertexArrays.slot(slot), *end = v + count; v != end; ++v) {
        applyCullVertexTest(ctx, v);
        if (!(v->flags & VERTEX_REJECT_MASK)) transform(ctx, v);
        allFlags |= v->flags;
    }
    ctx->vertexCache.clipCodes |= allFlags;
}

void __glTransformArrayVertex(GlContext* ctx, GlVertex* v, int) { transform(ctx, v); }

}  // namespace sarne
