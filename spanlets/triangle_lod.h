// The level-of-detail plane of a perspective-textured triangle, for the generic and the generated set-up alike.
#pragma once

#include "span.h"

namespace sarne {

struct GlVertex;

// Fills `lod.edge`, `lod.xStep` and `lod.rowStep`. It reads the x and y steps of `sOverW`, `tOverW` and `qOverW`, and
// `longStep[0]`, which must still be in window direction. The four deltas are divided by twice the area; (dx0, dy0)
// leads from the top vertex to the centre of the first pixel.
void FASTCALL __glComputeTriangleLod(GlContext* ctx, GlSpan* span, const GlVertex* top, const GlVertex* bottom,
                                     const GlVertex* middle, float dxLong, float dyLong, float dxUpper, float dyUpper,
                                     float longSlope, float dx0, float dy0);

// The squared length, in texels of level 0, of a pixel's longer side where the coordinates are (s, t, q).
float __glComputeTextureRho(const GlContext* ctx, const GlSpan* span, float s, float t, float q);

}  // namespace sarne
