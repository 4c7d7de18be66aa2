// Clipping polygons to the view volume, the user planes and the window's clip rectangles.
#pragma once

#include "vertex.h"

namespace sarne {

constexpr int kFrustumPlaneCount = 6;

// On clip coordinates; plane k belongs to the code VERTEX_CLIP_LEFT << k.
inline constexpr GlCoord __glFrustumClipPlanes[kFrustumPlaneCount] = {
    {1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1},
};

// `planes` holds the clip codes of the planes that cut the polygon.
void __glClipAndRenderPolygon(GlContext* ctx, GlVertex** vertices, int count, uint32_t planes);
void __glClipAndRenderTriangle(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c, uint32_t planes);

// procs.clipPolygon: a polygon of consecutive vertices, whether or not it needs clipping.
void __glClipPolygonRun(GlContext* ctx, GlVertex* first, int count);

// A procs.renderTriangle for the front buffer: passes the visible pieces on to procs.renderTriangleSaved.
void __glRenderTriangleClipRects(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c);

// Fills procs.clipInterp and procs.clipInterpLine. An interpolator's result may be one of its two ends.
void __glChooseClipInterpolators(GlContext* ctx);

}  // namespace sarne
