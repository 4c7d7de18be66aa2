// The fog formulas.
#include "raster/fog.h"

#include <cmath>
#include <numbers>

#include "core/color_convert.h"
#include "raster/shading.h"

namespace sarne {
namespace {

// Turns an eye-space z into a fog factor and mixes a colour with the fog colour by it. The factor
// comes from the magnitude of z, so points in front of and behind the eye at one distance get the
// same fog. The linear vertex procedure calls the formula directly; the other paths that compute a
// factor choose it by mode in fogFactorAt.
float linearFactor(const GlFogState& fog, float eyeZ) {
    return clampFromZero((fog.end - std::abs(eyeZ)) * fog.invRange, 1.0f);
}

float decay(double exponent) { return clampFromZero(std::pow(std::numbers::e, -exponent), 1.0); }

}  // namespace

float fogFactorAt(const GlContext* ctx, float eyeZ) {
    const GlFogState& fog = ctx->state.fog;
    if (fog.mode == GL_LINEAR) return linearFactor(fog, eyeZ);
    const double thickness = double{fog.density} * std::abs(eyeZ);
    // With density 0.5 and z -4 the thickness is 2: GL_EXP gives e^-2, about 0.135, and the
    // squared form e^-4, about 0.018.
    return decay(fog.mode == GL_EXP ? thickness : thickness * thickness);
}

float __glComputeVertexFogFactor(GlContext* ctx, const GlVertex* v) { return fogFactorAt(ctx, v->eye.z); }

float __glComputeVertexFogFactorLinear(GlContext* ctx, const GlVertex* v) {
    return linearFactor(ctx->state.fog, v->eye.z);
}

float __glComputeVertexFogValue(GlContext* ctx, const GlVertex* v) {
    return fogIsExact(ctx) ? fogFactorAt(ctx, v->eye.z) : v->fog;
}

void __glComputeFragmentFog(GlContext* ctx, GlFragment* fragment, float eyeZ) {
    __glComputeFoggedColor(ctx, &fragment->color, &fragment->color, fogFactorAt(ctx, eyeZ));
}

void __glComputeFoggedColor(GlContext* ctx, GlColor* result, const GlColor* color, float factor) {
    const GlFogState& fog = ctx->state.fog;
    const float amount = 1 - factor;
    // Alpha passes through unfogged. A colour index is not scaled down, fog is added to it: index
    // 10, fog index 20 and factor 0.25 give 10 + 0.75 * 20 = 25.
    if (ctx->format.rgbaMode) {
        *result = {factor * color->r + amount * fog.color.r, factor * color->g + amount * fog.color.g,
                   factor * color->b + amount * fog.color.b, color->a};
    } else {
        *result = {color->r + amount * fog.index, 0, 0, 0};
    }
}

}  // namespace sarne
