// Single triangles as three-vertex loads, and the halving of edges that are too long for the engine's set-up.
#include "chip/triangles.h"

#include <cmath>

#include "chip/sending.h"
#include "chip/vertex_writers.h"
#include "fpu.h"

namespace sarne {
namespace {

constexpr double kLongestEdge = 1023.74;

// The corners, then the middles of the edges.
enum Point : uint8_t { kA, kB, kC, kAB, kBC, kAC, kPointCount };

constexpr int kEdgeCount = 3;
constexpr Point kEdgeEnds[kEdgeCount][2] = {{kA, kB}, {kB, kC}, {kA, kC}};

struct Split {
    int count;
    Point pieces[4][3];
};

// By the set of long edges, with bit i for kEdgeEnds[i]. The engine draws either winding.
constexpr Split kSplits[1 << kEdgeCount] = {
    {1, {{kA, kB, kC}}},
    {2, {{kA, kAB, kC}, {kAB, kB, kC}}},
    {2, {{kA, kB, kBC}, {kA, kBC, kC}}},
    {3, {{kA, kAB, kC}, {kAB, kBC, kC}, {kAB, kB, kBC}}},
    {2, {{kA, kB, kAC}, {kAC, kB, kC}}},
    {3, {{kA, kAB, kAC}, {kAB, kAC, kC}, {kAB, kB, kC}}},
    {3, {{kA, kB, kBC}, {kA, kBC, kAC}, {kBC, kAC, kC}}},
    {4, {{kA, kAB, kAC}, {kAB, kB, kBC}, {kAB, kBC, kAC}, {kAC, kBC, kC}}},
};

bool isLongEdge(const GlVertex* a, const GlVertex* b) {
    const auto isLong = [](float from, float to) { return std::abs(roundToFloat(from - to)) > kLongestEdge; };
    return isLong(a->window.x, b->window.x) || isLong(a->window.y, b->window.y);
}

float mean(float a, float b) { return (a + b) * 0.5f; }

// Fills what the vertex writers read. Texture coordinates are already divided by w, so they are linear on the screen.
void __hwMidpointVertex(const GlContext* ctx, const GlVertex* a, const GlVertex* b, GlVertex* middle) {
    const GlRasterFlags flags = ctx->span.rasterFlags;
    middle->color = &middle->frontColor;
    for (int channel = 0; channel < 4; ++channel)
        middle->frontColor[channel] = mean((*a->color)[channel], (*b->color)[channel]);
    middle->window = {mean(a->window.x, b->window.x), mean(a->window.y, b->window.y), mean(a->window.z, b->window.z)};
    middle->invW = mean(a->invW, b->invW);
    if (flags & (kRasterTexture | kRasterPerspective)) {
        middle->texture.x = mean(a->texture.x, b->texture.x);
        middle->texture.y = mean(a->texture.y, b->texture.y);
    }
    if (flags & kRasterPerspective) middle->texture.w = mean(a->texture.w, b->texture.w);
    if (flags & kRasterFragmentFog) {
        middle->fog = mean(a->fog, b->fog);
        middle->eye.z = mean(a->eye.z, b->eye.z);  // under GL_NICEST the factor comes from here
    }
}

[[gnu::always_inline]] inline void sendTriangle(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c) {
    GlHwRegisters* regs = ctx->hw.regs;
    sendTriangleMode(ctx->hw);
    writeRegister(regs, reg::kCommand, reg::command::kLoadTriangle | reg::command::kLastLoad);
    gHwTriangleEmitters[ctx->hw.vertexLayout](ctx, a, b, c);
}

// Out of line, so that a window that nothing covers does not pay for the loop's registers.
[[gnu::noinline]] void FASTCALL sendTriangleToEachClipRect(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c) {
    forEachClipRect<ScissorCost::kIncluded>(ctx, [&] {
        sendTriangle(ctx, a, b, c);
        return true;
    });
}

}  // namespace

int FASTCALL __hwTriangle(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c) {
    if (!chargeBudget(ctx, 12 * (gHwVertexDwords[ctx->hw.vertexLayout] + 3)) || !engineTakesPrimitives(ctx)) return 0;
    if (ctx->drawable->clipCount == 1)
        sendTriangle(ctx, a, b, c);
    else
        sendTriangleToEachClipRect(ctx, a, b, c);
    return 0;
}

int FASTCALL __hwSplitTriangle(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c) {
    GlVertex middles[kEdgeCount];
    GlVertex* const points[kPointCount] = {a, b, c, &middles[0], &middles[1], &middles[2]};
    uint32_t longEdges = 0;
    for (int edge = 0; edge < kEdgeCount; ++edge) {
        const GlVertex *from = points[kEdgeEnds[edge][0]], *to = points[kEdgeEnds[edge][1]];
        if (!isLongEdge(from, to)) continue;
        __hwMidpointVertex(ctx, from, to, &middles[edge]);
        longEdges |= 1 << edge;
    }

    const Split& split = kSplits[longEdges];
    for (int i = 0; i < split.count; ++i) {
        const Point* piece = split.pieces[i];
        __hwTriangle(ctx, points[piece[0]], points[piece[1]], points[piece[2]]);
    }
    return 0;
}

}  // namespace sarne
