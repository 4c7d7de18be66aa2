// Small steps that every kind of primitive takes in colouring a pixel.
#pragma once

#include <utility>

#include "context.h"
#include "geometry/matrix_math.h"

namespace sarne {

// Colours are interpolated in fours, a value for each channel.
constexpr int kTermCount = 4;

// A colour index takes only the first channel.
inline int colorChannelCount(GlRasterFlags flags) { return flags & kRasterRgba ? kTermCount : 1; }

// Every sum is formed before any is stored, so that the steps need not be read again after each store.
template <class Terms>
[[gnu::always_inline]] inline void addTerms(Terms& sum, const Terms& step) {
    [&]<int... i>(std::integer_sequence<int, i...>) { sum = {(sum[i] + step[i])...}; }
    (std::make_integer_sequence<int, sizeof(Terms) / sizeof(float)>());
}

inline GlTextureTerms textureTermsOf(const GlVertex* v) { return {v->texture.x, v->texture.y, v->texture.w}; }

// Divides the perspective out of the terms, samples the texture at the fragment's rho and combines the texel into the
// colour.
inline void applyTexture(GlContext* ctx, GlColor* color, const GlTextureTerms& terms, float rho) {
    const float w = reciprocalOrZero(terms.q);
    ctx->procs.textureFragment(ctx, color, terms.s * w, terms.t * w, rho);
}

// A point, a bitmap or an image takes one texel at its vertex. It has no footprint to measure, so that is magnified.
inline void applyTextureAt(GlContext* ctx, GlTextureFragmentProc apply, GlColor* color, const GlVertex* v) {
    constexpr float kMagnifiedRho = 1;
    const float w = reciprocalOrZero(v->texture.w);
    apply(ctx, color, v->texture.x * w, v->texture.y * w, kMagnifiedRho);
}

// Every pixel of a bitmap or an image gets the raster position's texel and fog.
inline void shadeAtRasterPos(GlContext* ctx, GlFragment* fragment) {
    const GlVertex* v = &ctx->state.current.rasterPos;
    if (ctx->textures.currentTexture) applyTextureAt(ctx, ctx->procs.textureFragmentNormalized, &fragment->color, v);
    if (ctx->state.enabled(kEnableFog)) ctx->procs.fogFragment(ctx, fragment, v->eye.z);
}

// Per-fragment fog interpolates the vertices' fog factors, unless the hint asks for the formula at every pixel.
inline bool fogIsExact(const GlContext* ctx) { return ctx->state.hints.fog == GL_NICEST; }
inline float fogCoordinate(const GlContext* ctx, const GlVertex* v) { return fogIsExact(ctx) ? v->eye.z : v->fog; }

}  // namespace sarne
