// The level of detail is computed at the three vertices only. Rho squared times q/w is then interpolated like a texture
// coordinate, and the texel fetch divides by q/w again.
#include "spanlets/triangle_lod.h"

#include <algorithm>

#include "context.h"
#include "geometry/matrix_math.h"
#include "spanlets/plane.h"

namespace sarne {

float __glComputeTextureRho(const GlContext* ctx, const GlSpan* span, float s, float t, float q) {
    const GlTexLevel* level = ctx->textures.currentTexture->levels[0];
    const bool inTexels = ctx->span.rasterFlags & kRasterTexelSpace;
    const float width = inTexels ? 1 : level->innerWidthF, height = inTexels ? 1 : level->innerHeightF;

    // The central difference spans two pixels, hence the quarter of its square.
    const auto squaredRate = [&](float ds, float dt, float dq) {
        const float before = reciprocalOrZero(q - dq), after = reciprocalOrZero(q + dq);
        const float du = ((s + ds) * after - (s - ds) * before) * width;
        const float dv = ((t + dt) * after - (t - dt) * before) * height;
        return (du * du + dv * dv) * 0.25f;
    };
    return std::max(squaredRate(span->sOverW.xStep, span->tOverW.xStep, span->qOverW.xStep),
                    squaredRate(span->sOverW.yStep, span->tOverW.yStep, span->qOverW.yStep));
}

void FASTCALL __glComputeTriangleLod(GlContext* ctx, GlSpan* span, const GlVertex* top, const GlVertex* bottom,
                                     const GlVertex* middle, float dxLong, float dyLong, float dxUpper, float dyUpper,
                                     float longSlope, float dx0, float dy0) {
    const PlaneFrame frame{
        top, bottom, middle, dxLong, dyLong, dxUpper, dyUpper, dx0, dy0, span->longStep[0], longSlope >= 0 ? 1 : -1};
    const auto lodTerm = [&](const GlVertex& v) {
        const float factor = perspectiveFactor(v, ctx->span.rasterFlags & kRasterTexDivided);
        const float q = v.texture.w * factor;
        return __glComputeTextureRho(ctx, span, v.texture.x * factor, v.texture.y * factor, q) * q;
    };
    frame.setFloatGroup(span->lod, frame.planeOf(lodTerm));
}

}  // namespace sarne
