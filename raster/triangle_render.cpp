// What happens to a triangle before it is filled, on every road: facing, culling, the colours of the side that shows,
// vertex completion, and the polygon modes with their offset.
#include <bit>
#include <initializer_list>

#include "geometry/facing.h"
#include "raster/fog.h"
#include "raster/triangle.h"
#include "raster/triangle_setup.h"
#include "raster/wide_depth.h"

namespace sarne {
namespace {

bool isZero(float area) { return std::bit_cast<uint32_t>(area) << 1 == 0; }

template <bool smooth>
void drawFilled(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c) {
    const float area = signedArea(a, b, c);
    const int face = faceOf(ctx, area);
    if (isZero(area) || face == ctx->span.cullFace) return;
    const ScopedFaceColors<smooth> colors(ctx, a, b, c, face);
    ctx->procs.fillTriangle(ctx, a, b, c);
}

// Calls draw() with the window depth of each vertex replaced by depthOf(vertex), kept inside the buffer's range.
template <class DepthOf, class Draw>
void withMovedDepths(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c, DepthOf depthOf, Draw draw) {
    const float za = a->window.z, zb = b->window.z, zc = c->window.z;
    for (GlVertex* v : {a, b, c}) v->window.z = saturateDepth(depthOf(v), ctx->depthBuffer.maxDepth);
    draw(ctx, a, b, c);
    a->window.z = za;
    b->window.z = zb;
    c->window.z = zc;
}

// Moves each vertex by the face's offset, from its depth slopes, for the call to draw(). The face has area.
template <class Draw>
void withOffsetDepths(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c, float area, Draw draw) {
    GlSpanState& span = ctx->span;
    const GlVector3 &pa = a->window, &pb = b->window, &pc = c->window;
    const float dza = (pa.z - pc.z) / area, dzb = (pb.z - pc.z) / area;
    span.zSlopeX = dza * (pb.y - pc.y) - dzb * (pa.y - pc.y);
    span.zSlopeY = dzb * (pa.x - pc.x) - dza * (pb.x - pc.x);
    const auto depthOf = [=](const GlVertex* v) { return __glComputePolygonOffsetZ(ctx, v, 0, 0); };
    withMovedDepths(ctx, a, b, c, depthOf, draw);
}

// The software fills apply the offset themselves. For the chip's the vertices are moved, by the whole offset: the
// factor matters most for the sloped faces that an offset is used for.
void fillFace(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c, float area) {
    if (ctx->span.fillLacksOffset && ctx->state.enabled(kEnablePolygonOffsetFill)) {
        withOffsetDepths(ctx, a, b, c, area, ctx->procs.fillTriangle);
    } else {
        ctx->procs.fillTriangle(ctx, a, b, c);
    }
}

// Edges and corners take the offset of the face that they belong to. A face without area has no slope, and no offset.
void outlineFace(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c, float area, uint32_t offsetEnable,
                 GlTriangleProc draw) {
    if (!ctx->state.enabled(offsetEnable) || isZero(area)) return draw(ctx, a, b, c);
    withOffsetDepths(ctx, a, b, c, area, draw);
}

template <bool smooth>
void drawByPolygonMode(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c) {
    const float area = signedArea(a, b, c);
    const int face = faceOf(ctx, area);
    if (face == ctx->span.cullFace) return;
    const ScopedFaceColors<smooth> colors(ctx, a, b, c, face);
    switch (ctx->span.polygonMode[face]) {
    case kPolygonModeFill:
        if (!isZero(area)) fillFace(ctx, a, b, c, area);
        break;
    case kPolygonModeLine: outlineFace(ctx, a, b, c, area, kEnablePolygonOffsetLine, ctx->procs.polygonModeLine); break;
    case kPolygonModePoint:
        outlineFace(ctx, a, b, c, area, kEnablePolygonOffsetPoint, ctx->procs.polygonModePoint);
        break;
    }
}

}  // namespace

void __glDrawFilledTriangleFlat(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c) {
    drawFilled<false>(ctx, a, b, c);
}

void __glDrawFilledTriangleSmooth(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c) {
    drawFilled<true>(ctx, a, b, c);
}

void __glDrawTriangleByPolygonMode(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c) {
    if (ctx->span.rasterFlags & kRasterSmooth) {
        drawByPolygonMode<true>(ctx, a, b, c);
    } else {
        drawByPolygonMode<false>(ctx, a, b, c);
    }
}

void __glIgnoreTriangle(GlContext*, GlVertex*, GlVertex*, GlVertex*) {}

void __glDrawTriangleOutline(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c) {
    if (a->flags & VERTEX_EDGE) ctx->procs.renderLine(ctx, a, b);
    if (b->flags & VERTEX_EDGE) ctx->procs.renderLine(ctx, b, c);
    if (c->flags & VERTEX_EDGE) ctx->procs.renderLine(ctx, c, a);
}

void __glDrawTriangleCorners(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c) {
    for (GlVertex* v : {a, b, c}) {
        if (v->flags & VERTEX_EDGE) ctx->procs.renderPoint(ctx, v);
    }
}

// The fill interpolates three copies of the one colour, each fogged for its own vertex.
int FASTCALL __glScanConvertFlatFogTriangle(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c) {
    const GlColor* flat = ctx->assembly.provoking->color;
    const ScopedFoggedColor foggedA(ctx, a, flat), foggedB(ctx, b, flat), foggedC(ctx, c, flat);
    return ctx->procs.fillTriangleSaved(ctx, a, b, c);
}

}  // namespace sarne
