// The stages that work on the colour array alone, for spans and lines alike: shading, texturing, fog, the alpha test.
#include "core/color_convert.h"
#include "raster/alpha_test.h"
#include "raster/fog.h"
#include "raster/line_stages.h"
#include "raster/shading.h"
#include "raster/span_stages.h"
#include "raster/stage_loops.h"

namespace sarne {
namespace {

// A value that grows by the same amount from each pixel to the next.
template <class Value>
struct Ramp {
    Value value, perPixel;

    void step() {
        if constexpr (std::is_floating_point_v<Value>) {
            value += perPixel;
        } else {
            addTerms(value, perPixel);
        }
    }
};

// OpenGL takes the level of detail from the derivatives of the texture coordinates at each fragment. Rho grows with the
// square of the distance, so it is measured at every pixel from its own s, t and q: on a span with the triangle's
// gradients, on a line along the whole line.
template <bool masked, class Rho>
bool texture(GlContext* ctx, Rho rhoAt) {
    const GlSpanState& span = ctx->span;
    Ramp<GlTextureTerms> terms{span.texture, span.textureDx};
    const auto apply = [&](int i) { applyTexture(ctx, &span.colors[i], terms.value, rhoAt(terms.value)); };
    forEachPixel<masked>(span, apply, terms);
    return false;
}

template <bool masked>
bool textureSpan(GlContext* ctx) {
    const auto rho = ctx->procs.texLodTriangle;
    return texture<masked>(ctx, [=](const GlTextureTerms& at) { return rho(ctx, &ctx->span, at.s, at.t, at.q); });
}

template <bool masked>
bool textureLine(GlContext* ctx) {
    const auto rho = ctx->procs.texLod;
    return texture<masked>(ctx, [=](const GlTextureTerms& at) { return rho(ctx, at.s, at.t, at.q); });
}

float clampedFactor(const GlContext*, float factor) { return clampFromZero(factor, 1.0f); }

template <bool masked, float (*factorOf)(const GlContext* ctx, float coordinate)>
bool fog(GlContext* ctx) {
    const GlSpanState& span = ctx->span;
    Ramp<float> coordinate{span.fog, span.fogDx};
    const auto apply = [&](int i) {
        __glComputeFoggedColor(ctx, &span.colors[i], &span.colors[i], factorOf(ctx, coordinate.value));
    };
    forEachPixel<masked>(span, apply, coordinate);
    return false;
}

template <bool masked>
bool testAlpha(GlContext* ctx) {
    const GlColor* colors = ctx->span.colors;
    return testPixels<masked>(ctx->span, [=](int i) { return passesAlphaTest(ctx, colors[i].a); });
}

}  // namespace

bool __glSpanStageShadeRgbaSmooth(GlContext* ctx) {
    const GlSpanState& span = ctx->span;
    Ramp<GlColor> color{span.color, span.colorDx};
    const auto shade = [&](int i) { span.colors[i] = color.value; };
    forEachPixel<kPrimary>(span, shade, color);
    return false;
}

bool __glSpanStageShadeRgbaFlat(GlContext* ctx) {
    const GlSpanState& span = ctx->span;
    std::fill_n(span.colors, span.length, span.color);
    return false;
}

bool __glSpanStageShadeIndexSmooth(GlContext* ctx) {
    const GlSpanState& span = ctx->span;
    Ramp<float> index{span.color.r, span.colorDx.r};
    const auto shade = [&](int i) { span.colors[i].r = index.value; };
    forEachPixel<kPrimary>(span, shade, index);
    return false;
}

bool __glSpanStageShadeIndexFlat(GlContext* ctx) {
    const GlSpanState& span = ctx->span;
    forEachPixel<kPrimary>(span, [&](int i) { span.colors[i].r = span.color.r; });
    return false;
}

bool __glSpanStageTexture(GlContext* ctx) { return textureSpan<kPrimary>(ctx); }
bool __glSpanStageTextureMasked(GlContext* ctx) { return textureSpan<kMasked>(ctx); }

bool __glLineStageTexture(GlContext* ctx) { return textureLine<kPrimary>(ctx); }
bool __glLineStageTextureMasked(GlContext* ctx) { return textureLine<kMasked>(ctx); }

bool __glSpanStageFogFactor(GlContext* ctx) { return fog<kPrimary, clampedFactor>(ctx); }
bool __glSpanStageFogFactorMasked(GlContext* ctx) { return fog<kMasked, clampedFactor>(ctx); }
bool __glSpanStageFogExact(GlContext* ctx) { return fog<kPrimary, fogFactorAt>(ctx); }
bool __glSpanStageFogExactMasked(GlContext* ctx) { return fog<kMasked, fogFactorAt>(ctx); }

bool __glSpanStageAlphaTest(GlContext* ctx) { return testAlpha<kPrimary>(ctx); }
bool __glSpanStageAlphaTestMasked(GlContext* ctx) { return testAlpha<kMasked>(ctx); }

}  // namespace sarne
