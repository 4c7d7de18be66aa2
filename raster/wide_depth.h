// Interpolated depth on its way from a float to the range of the depth buffer.
#pragma once

#include "context.h"
#include "fpu.h"

namespace sarne {

// Toward zero. The slopes of a sliver and the polygon offset have no bound of their own; this one is far beyond every
// depth and still leaves room to add a step for each row and column of the viewport.
inline GlWideDepth toWideDepth(double z) {
    constexpr GlWideDepth kLimit = GlWideDepth{1} << 48;
    if (z >= kLimit) return kLimit;
    return z > -kLimit ? truncToInt64(z) : -kLimit;
}

inline uint32_t saturateDepth(GlWideDepth z, uint32_t maxDepth) {
    if (static_cast<uint64_t>(z) <= maxDepth) [[likely]]
        return z;
    return z < 0 ? 0 : maxDepth;
}

inline uint32_t fragmentDepth(const GlContext* ctx, double z) {
    return saturateDepth(toWideDepth(z), ctx->depthBuffer.maxDepth);
}

inline void setDepthStep(GlSpanState& span, double perPixel) {
    span.zDx = toWideDepth(perPixel);
    span.zDx32 = span.zDx * kPixelsPerMaskWord;
}

// What glPolygonOffset adds to the depth of a face with the given steepest slope. Farther is less on a mirrored range.
inline double polygonOffset(const GlContext* ctx, float steepestSlope) {
    const GlPolygonState& polygon = ctx->state.polygon;
    const double offset =
        double{polygon.offsetFactor} * steepestSlope + double{polygon.offsetUnits} * ctx->depthBuffer.resolution;
    return ctx->depthBuffer.mirrored() ? -offset : offset;
}

}  // namespace sarne
