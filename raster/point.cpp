// Points. Each is shaded once and then stored fragment by fragment; none goes through the span stages.
#include "raster/point.h"

#include <algorithm>

#include "raster/coverage.h"
#include "raster/fog.h"
#include "raster/shading.h"
#include "raster/wide_depth.h"

namespace sarne {
namespace {

// Everything about the point's fragments but their position.
GlFragment shadePoint(GlContext* ctx, const GlVertex* v, bool textured) {
    GlFragment fragment{0, 0, fragmentDepth(ctx, v->window.z), *v->color};
    if (textured) applyTextureAt(ctx, ctx->procs.textureFragment, &fragment.color, v);
    if (!(ctx->span.rasterFlags & kRasterFragmentFog)) return fragment;

    // A corner that the clipper made has either its distance or its fog factor, never both.
    if (fogIsExact(ctx)) {
        ctx->procs.fogFragment(ctx, &fragment, v->eye.z);
    } else {
        ctx->procs.fogColor(ctx, &fragment.color, &fragment.color, v->fog);
    }
    return fragment;
}

bool isTextured(const GlContext* ctx) { return ctx->span.rasterFlags & kRasterTexture; }

void drawSinglePixel(GlContext* ctx, const GlVertex* v, bool textured) {
    GlFragment fragment = shadePoint(ctx, v, textured);
    fragment.x = truncToInt(v->window.x);
    fragment.y = truncToInt(v->window.y);
    ctx->procs.storeFragment(ctx->drawBuffer, &fragment);
}

// Calls visit() with `fragment` at each visible pixel of a rectangle, which may be of any size and lie anywhere.
template <class Visit>
void forEachVisiblePixel(const GlClipBox& box, int64_t x0, int64_t y0, int64_t x1, int64_t y1, GlFragment& fragment,
                         Visit visit) {
    const auto limit = [](int64_t value, int low, int high) -> int { return std::clamp<int64_t>(value, low, high); };
    const int left = limit(x0, box.x0, box.x1), right = limit(x1, box.x0, box.x1);
    const int top = limit(y0, box.y0, box.y1), bottom = limit(y1, box.y0, box.y1);
    for (fragment.y = top; fragment.y < bottom; ++fragment.y) {
        for (fragment.x = left; fragment.x < right; ++fragment.x) visit();
    }
}

template <bool rgba>
void drawSmoothPoint(GlContext* ctx, const GlVertex* v) {
    const float x = v->window.x, y = v->window.y, radius = ctx->state.point.smoothSize / 2;
    GlFragment fragment = shadePoint(ctx, v, rgba && isTextured(ctx));
    const GlColor color = fragment.color;
    const auto store = [&] {
        const float coverage = __glComputePointCoverage(fragment.x + 0.5f - x, fragment.y + 0.5f - y, radius * radius);
        if (coverage == 0) return;
        if (rgba) {
            fragment.color.a = color.a * coverage;
        } else {
            fragment.color.r = __glPackIndexCoverage(color.r, coverage);
        }
        ctx->procs.storeFragment(ctx->drawBuffer, &fragment);
    };
    forEachVisiblePixel(ctx->clip.box, truncToInt(x - radius), truncToInt(y - radius), truncToInt(x + radius) + 1,
                        truncToInt(y + radius) + 1, fragment, store);
}

}  // namespace

void __glDrawPointSize1(GlContext* ctx, GlVertex* v) { drawSinglePixel(ctx, v, false); }
void __glDrawPointSize1Textured(GlContext* ctx, GlVertex* v) { drawSinglePixel(ctx, v, true); }

// A square of odd size is centred on the pixel that holds the point, one of even size on the nearest pixel corner.
void __glDrawPointWide(GlContext* ctx, GlVertex* v) {
    const int size = ctx->state.point.aliasedSize;
    const float toCorner = size % 2 == 0 ? 0.5f : 0;
    const int64_t x0 = int64_t{truncToInt(v->window.x + toCorner)} - size / 2;
    const int64_t y0 = int64_t{truncToInt(v->window.y + toCorner)} - size / 2;
    GlFragment fragment = shadePoint(ctx, v, isTextured(ctx));
    forEachVisiblePixel(ctx->clip.box, x0, y0, x0 + size, y0 + size, fragment,
                        [&] { ctx->procs.storeFragment(ctx->drawBuffer, &fragment); });
}

void __glDrawPointSmoothRgba(GlContext* ctx, GlVertex* v) { drawSmoothPoint<true>(ctx, v); }
void __glDrawPointSmoothIndex(GlContext* ctx, GlVertex* v) { drawSmoothPoint<false>(ctx, v); }

void __glDrawPointFogged(GlContext* ctx, GlVertex* v) {
    const ScopedFoggedColor fogged(ctx, v, v->color);
    ctx->procs.renderPointSaved(ctx, v);
}

}  // namespace sarne
