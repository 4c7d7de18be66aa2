// Per-vertex lighting. Each procedure writes the colour of one face of a vertex from its eye-space normal.
#pragma once

#include "core/color_convert.h"

namespace sarne {

// Fills procs.light, which includes per-vertex fog, and procs.lightInner and procs.lightBack, which never do.
void __glChooseLightProcs(GlContext* ctx);

// Every light is directional and the viewer is infinitely far away.
void __glLightRgbaInfinite(GlContext* ctx, int face, GlVertex* v);
void __glLightRgbaInfinite3DNow(GlContext* ctx, int face, GlVertex* v);
void __glLightIndexInfinite(GlContext* ctx, int face, GlVertex* v);

// Any lights and any viewer.
void __glLightRgbaLocal(GlContext* ctx, int face, GlVertex* v);
void __glLightRgbaLocalX87(GlContext* ctx, int face, GlVertex* v);
void __glLightIndexLocal(GlContext* ctx, int face, GlVertex* v);

inline void addRgb(GlColor& sum, const GlColor& term, float weight = 1) {
    sum.r += weight * term.r;
    sum.g += weight * term.g;
    sum.b += weight * term.b;
}

inline GlColor clampRgb(const GlContext* ctx, const GlColor& color) {
    const GlColorScale& max = ctx->colorScale;
    return {clampFromZero(color.r, max.red), clampFromZero(color.g, max.green), clampFromZero(color.b, max.blue),
            color.a};
}

}  // namespace sarne
