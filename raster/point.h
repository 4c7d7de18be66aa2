// The point renderers of the generic rasteriser, for `procs.renderPoint`. All apply per-fragment fog themselves.
#pragma once

#include "context.h"

namespace sarne {

void __glDrawPointSize1(GlContext* ctx, GlVertex* v);
void __glDrawPointSize1Textured(GlContext* ctx, GlVertex* v);
void __glDrawPointWide(GlContext* ctx, GlVertex* v);
void __glDrawPointSmoothRgba(GlContext* ctx, GlVertex* v);
void __glDrawPointSmoothIndex(GlContext* ctx, GlVertex* v);

// Goes in front of `procs.renderPointSaved` for flat shading with per-vertex fog.
void __glDrawPointFogged(GlContext* ctx, GlVertex* v);

}  // namespace sarne
