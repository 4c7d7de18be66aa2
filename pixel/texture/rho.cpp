// Rho, the squared number of texels that one pixel spans, from which the filters take the level of detail.
#include <algorithm>

#include "context.h"
#include "geometry/matrix_math.h"
#include "pixel/texture/sampling.h"

namespace sarne {
namespace {

float squaredTexelDistance(const GlContext* ctx, float ds, float dt) {
    const GlTexLevel& base = *ctx->textures.currentTexture->levels[0];
    const float du = ds * base.innerWidthF, dv = dt * base.innerHeightF;
    return du * du + dv * dv;
}

}  // namespace

// At the fragment itself, d(s/q)/dx = (q ds/dx - s dq/dx) / q^2, and likewise for t and along y. The longer of the two
// directions' derivatives lies within OpenGL's bounds for the scale factor.
float __glComputeTriangleRho(GlContext* ctx, const GlSpanState* span, float s, float t, float q) {
    const float inverseQ = reciprocalOrZero(q), perQSquared = inverseQ * inverseQ;
    const auto across = [=](const GlTextureTerms& step) {
        return squaredTexelDistance(ctx, (q * step.s - s * step.q) * perQSquared,
                                    (q * step.t - t * step.q) * perQSquared);
    };
    return std::max(across(span->textureDx), across(span->textureDy));
}

// Along the whole line, at the point (s, t, q): d(s/q) = (ds - (s/q) dq) / q, which does not depend on where the
// texture coordinates start.
float __glComputeLineRho(GlContext* ctx, float s, float t, float q) {
    const GlVertex &from = *ctx->line.first, &to = *ctx->line.second;
    const float dx = to.window.x - from.window.x, dy = to.window.y - from.window.y;
    const float inverseQ = reciprocalOrZero(q), dq = (to.texture.w - from.texture.w) * inverseQ;
    const float ds = (to.texture.x - from.texture.x - s * dq) * inverseQ;
    const float dt = (to.texture.y - from.texture.y - t * dq) * inverseQ;
    return squaredTexelDistance(ctx, ds, dt) * reciprocalOrZero(dx * dx + dy * dy);
}

float __glComputeTriangleRhoNone(GlContext*, const GlSpanState*, float, float, float) { return 0; }

float __glComputeLineRhoNone(GlContext*, float, float, float) { return 0; }

}  // namespace sarne
