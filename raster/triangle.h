// Triangles on their way to a fill procedure, and the two fills of the generic rasteriser.
#pragma once

#include "context.h"

namespace sarne {

// `procs.renderTriangle`: facing, culling, the facing side's colours, vertex completion and the polygon modes.
void __glDrawTriangleByPolygonMode(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c);
void __glDrawFilledTriangleFlat(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c);
void __glDrawFilledTriangleSmooth(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c);
void __glIgnoreTriangle(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c);

// `procs.polygonModeLine` and `procs.polygonModePoint`
void __glDrawTriangleOutline(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c);
void __glDrawTriangleCorners(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c);

// `procs.fillTriangle`. The last one goes in front of `procs.fillTriangleSaved` for flat shading with per-vertex fog.
int FASTCALL __glScanConvertTriangle(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c);
int FASTCALL __glScanConvertTriangleCoverage(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c);
int FASTCALL __glScanConvertFlatFogTriangle(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c);

}  // namespace sarne
