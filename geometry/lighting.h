// Per-vertex lighting. Each procedure writes the colour of one face of a vertex from its eye-space normal.
#pragma once

#include "context.h"
#include "geometry/matrix_math.h"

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

// Limits red, green and blue to the colour buffer's range; NaN gives 0.
inline void clampRgb(const GlContext* ctx, GlColor& color) {
    const auto clamp = [](float& value, const float& max) {
        if (!liesFromZeroTo(value, storedBits(max))) [[unlikely]]
            value = liesFromZeroTo(value, kBitsOfInfinity) ? max : 0;
    };
    clamp(color.r, ctx->colorScale.red);
    clamp(color.g, ctx->colorScale.green);
    clamp(color.b, ctx->colorScale.blue);
}

}  // namespace sarne
