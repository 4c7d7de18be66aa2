// The vertex writers. Each is straight-line code for one layout, so that the renderers' loops test no field.
#include "chip/vertex_writers.h"

#include <bit>

#include "chip/sending.h"
#include "fpu.h"
#include "raster/fog.h"

namespace sarne {
namespace {

// The engine's pixel centres lie at whole coordinates. The extra ten-thousandth decides the centres that would
// otherwise lie exactly on an edge.
constexpr float kCentreOffset = 0.5001f;

constexpr uint32_t kLayoutAnyTex = kLayoutTexQ | kLayoutTex;

// A layout cannot ask for both kinds of texture coordinates; one that does gets x and y alone.
constexpr uint32_t served(uint32_t layout) { return (layout & kLayoutAnyTex) == kLayoutAnyTex ? 0 : layout; }

constexpr int32_t vertexDwords(uint32_t layout) {
    const int32_t textureWords = layout & kLayoutTexQ ? 3 : layout & kLayoutTex ? 2 : 0;
    return std::popcount(layout & (kLayoutColor | kLayoutFog | kLayoutDepth)) + textureWords + 2;
}

template <uint32_t layout>
[[gnu::always_inline]] inline void putVertex(GlContext* ctx, Burst& burst, const GlVertex* v) {
    const GlHwContext& hw = ctx->hw;
    if constexpr (layout & kLayoutColor) {
        burst.put(packedColor(hw, *v->color));
    }
    if constexpr (layout & kLayoutFog) burst.put(fogWord(roundToInt(fogAmount(__glComputeVertexFogValue(ctx, v)))));
    if constexpr (layout & kLayoutTexQ) burst.putFloat(v->texture.w);
    if constexpr (layout & kLayoutAnyTex) {
        burst.putFloat(v->texture.x * hw.texScale.width);
        burst.putFloat(v->texture.y * hw.texScale.height);
    }
    if constexpr (layout & kLayoutDepth) burst.putFloat(engineDepth(ctx, v));
    // The origin comes first: at 24 bits of precision, a biased coordinate has no room for the ten-thousandth.
    burst.putFloat(v->window.x + hw.vertexOrigin.x - kCentreOffset);
    burst.putFloat(v->window.y + hw.vertexOrigin.y - kCentreOffset);
}

template <uint32_t layout>
[[gnu::always_inline]] inline void putDummyVertex(Burst& burst, float x, float y) {
    if constexpr (layout & kLayoutColor) burst.put(0);
    if constexpr (layout & kLayoutFog) burst.put(0);
    if constexpr (layout & kLayoutTexQ) burst.put(std::bit_cast<uint32_t>(1.0f));
    if constexpr (layout & kLayoutAnyTex) {
        burst.put(0);
        burst.put(0);
    }
    if constexpr (layout & kLayoutDepth) burst.put(std::bit_cast<uint32_t>(1.0f));
    burst.put(std::bit_cast<uint32_t>(x));
    burst.put(std::bit_cast<uint32_t>(y));
}

template <uint32_t layout>
void FASTCALL emitTriangle(GlContext* ctx, const GlVertex* a, const GlVertex* b, const GlVertex* c) {
    Burst burst(ctx->hw.regs);
    putVertex<layout>(ctx, burst, a);
    putVertex<layout>(ctx, burst, b);
    putVertex<layout>(ctx, burst, c);
}

template <uint32_t layout>
void FASTCALL emitVertex(GlContext* ctx, const GlVertex* v) {
    Burst burst(ctx->hw.regs);
    putVertex<layout>(ctx, burst, v);
}

template <uint32_t layout>
void emitDummyTriangle(GlHwRegisters* regs) {
    Burst burst(regs);
    putDummyVertex<layout>(burst, 1, 0);
    putDummyVertex<layout>(burst, 0, 1);
    putDummyVertex<layout>(burst, 0, 0);
}

// Each layout with the names of its three writers.
#define SARNE_LAYOUTS(LAYOUT)                                                                                          \
    LAYOUT(0, __hwEmitTriangleXy, __hwEmitVertexXy, __hwEmitDummyTriangleXy)                                           \
    LAYOUT(kLayoutTexQ, __hwEmitTriangleTexQ, __hwEmitVertexTexQ, __hwEmitDummyTriangleTexQ)                           \
    LAYOUT(kLayoutTex, __hwEmitTriangleTex, __hwEmitVertexTex, __hwEmitDummyTriangleTex)                               \
    LAYOUT(kLayoutDepth, __hwEmitTriangleDepth, __hwEmitVertexDepth, __hwEmitDummyTriangleDepth)                       \
    LAYOUT(kLayoutDepth | kLayoutTexQ, __hwEmitTriangleDepthTexQ, __hwEmitVertexDepthTexQ,                             \
           __hwEmitDummyTriangleDepthTexQ)                                                                             \
    LAYOUT(kLayoutDepth | kLayoutTex, __hwEmitTriangleDepthTex, __hwEmitVertexDepthTex, __hwEmitDummyTriangleDepthTex) \
    LAYOUT(kLayoutFog, __hwEmitTriangleFog, __hwEmitVertexFog, __hwEmitDummyTriangleFog)                               \
    LAYOUT(kLayoutFog | kLayoutTexQ, __hwEmitTriangleFogTexQ, __hwEmitVertexFogTexQ, __hwEmitDummyTriangleFogTexQ)     \
    LAYOUT(kLayoutFog | kLayoutTex, __hwEmitTriangleFogTex, __hwEmitVertexFogTex, __hwEmitDummyTriangleFogTex)         \
    LAYOUT(kLayoutFog | kLayoutDepth, __hwEmitTriangleFogDepth, __hwEmitVertexFogDepth, __hwEmitDummyTriangleFogDepth) \
    LAYOUT(kLayoutFog | kLayoutDepth | kLayoutTexQ, __hwEmitTriangleFogDepthTexQ, __hwEmitVertexFogDepthTexQ,          \
           __hwEmitDummyTriangleFogDepthTexQ)                                                                          \
    LAYOUT(kLayoutFog | kLayoutDepth | kLayoutTex, __hwEmitTriangleFogDepthTex, __hwEmitVertexFogDepthTex,             \
           __hwEmitDummyTriangleFogDepthTex)                                                                           \
    LAYOUT(kLayoutColor, __hwEmitTriangleColor, __hwEmitVertexColor, __hwEmitDummyTriangleColor)                       \
    LAYOUT(kLayoutColor | kLayoutTexQ, __hwEmitTriangleColorTexQ, __hwEmitVertexColorTexQ,                             \
           __hwEmitDummyTriangleColorTexQ)                                                                             \
    LAYOUT(kLayoutColor | kLayoutTex, __hwEmitTriangleColorTex, __hwEmitVertexColorTex, __hwEmitDummyTriangleColorTex) \
    LAYOUT(kLayoutColor | kLayoutDepth, __hwEmitTriangleColorDepth, __hwEmitVertexColorDepth,                          \
           __hwEmitDummyTriangleColorDepth)                                                                            \
    LAYOUT(kLayoutColor | kLayoutDepth | kLayoutTexQ, __hwEmitTriangleColorDepthTexQ, __hwEmitVertexColorDepthTexQ,    \
           __hwEmitDummyTriangleColorDepthTexQ)                                                                        \
    LAYOUT(kLayoutColor | kLayoutDepth | kLayoutTex, __hwEmitTriangleColorDepthTex, __hwEmitVertexColorDepthTex,       \
           __hwEmitDummyTriangleColorDepthTex)                                                                         \
    LAYOUT(kLayoutColor | kLayoutFog, __hwEmitTriangleColorFog, __hwEmitVertexColorFog, __hwEmitDummyTriangleColorFog) \
    LAYOUT(kLayoutColor | kLayoutFog | kLayoutTexQ, __hwEmitTriangleColorFogTexQ, __hwEmitVertexColorFogTexQ,          \
           __hwEmitDummyTriangleColorFogTexQ)                                                                          \
    LAYOUT(kLayoutColor | kLayoutFog | kLayoutTex, __hwEmitTriangleColorFogTex, __hwEmitVertexColorFogTex,             \
           __hwEmitDummyTriangleColorFogTex)                                                                           \
    LAYOUT(kLayoutColor | kLayoutFog | kLayoutDepth, __hwEmitTriangleColorFogDepth, __hwEmitVertexColorFogDepth,       \
           __hwEmitDummyTriangleColorFogDepth)                                                                         \
    LAYOUT(kLayoutColor | kLayoutFog | kLayoutDepth | kLayoutTexQ, __hwEmitTriangleColorFogDepthTexQ,                  \
           __hwEmitVertexColorFogDepthTexQ, __hwEmitDummyTriangleColorFogDepthTexQ)                                    \
    LAYOUT(kLayoutColor | kLayoutFog | kLayoutDepth | kLayoutTex, __hwEmitTriangleColorFogDepthTex,                    \
           __hwEmitVertexColorFogDepthTex, __hwEmitDummyTriangleColorFogDepthTex)

#define SARNE_NAME_WRITERS(layout, triangle, vertex, dummy) \
    constexpr auto triangle = emitTriangle<layout>;         \
    constexpr auto vertex = emitVertex<layout>;             \
    constexpr auto dummy = emitDummyTriangle<layout>;
SARNE_LAYOUTS(SARNE_NAME_WRITERS)

struct Writers {
    uint32_t layout;
    int32_t dwords;
    GlHwTriangleEmitter triangle;
    GlHwVertexEmitter vertex;
    GlHwDummyTriangleEmitter dummy;
};

#define SARNE_LIST_WRITERS(layout, triangle, vertex, dummy) {layout, vertexDwords(layout), triangle, vertex, dummy},
constexpr Writers kWriters[] = {SARNE_LAYOUTS(SARNE_LIST_WRITERS)};

template <class Entry>
constexpr std::array<Entry, kLayoutCount> byLayout(Entry Writers::*column) {
    std::array<Entry, kLayoutCount> table{};
    for (uint32_t layout = 0; layout < kLayoutCount; ++layout)
        for (const Writers& writers : kWriters)
            if (writers.layout == served(layout)) table[layout] = writers.*column;
    return table;
}

}  // namespace

constexpr std::array<int32_t, kLayoutCount> gHwVertexDwords = byLayout(&Writers::dwords);
constexpr std::array<GlHwTriangleEmitter, kLayoutCount> gHwTriangleEmitters = byLayout(&Writers::triangle);
constexpr std::array<GlHwVertexEmitter, kLayoutCount> gHwVertexEmitters = byLayout(&Writers::vertex);
constexpr std::array<GlHwDummyTriangleEmitter, kLayoutCount> gHwDummyTriangleEmitters = byLayout(&Writers::dummy);

}  // namespace sarne
