// Which side of a projected triangle shows, and that side's colours.
#pragma once

#include <bit>

#include "fpu.h"
#include "geometry/completion.h"

namespace sarne {

// Twice the signed area in the window; positive when the triangle winds from the x axis towards the y axis.
inline float signedArea(const GlVertex* a, const GlVertex* b, const GlVertex* c) {
    return roundToFloat((b->window.y - c->window.y) * (a->window.x - c->window.x) -
                        (a->window.y - c->window.y) * (b->window.x - c->window.x));
}

// The side that a triangle of this signed area shows. A negative zero counts as negative.
inline int faceOf(const GlContext* ctx, float area) { return ctx->span.faceOfArea[std::bit_cast<int32_t>(area) >= 0]; }

// Whether a convex polygon, given as a fan, shows the culled side. It decides for all the triangles that it is drawn
// as: one that has no area, where clipping has put two corners together, tells no side of its own.
inline bool showsCulledSide(const GlContext* ctx, GlVertex* const* vertices, int count) {
    if (ctx->span.cullFace == kFaceNone) return false;
    float area = 0;
    for (int i = 2; i < count; ++i) area += signedArea(vertices[0], vertices[i - 1], vertices[i]);
    return faceOf(ctx, area) == ctx->span.cullFace;
}

// Completes a triangle's vertices and, for its lifetime, aims their colours at the side that shows.
template <bool smooth>
class ScopedFaceColors {
public:
    ScopedFaceColors(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c, int face)
        : corners_{a, b, c}, provoking_(ctx->assembly.provoking) {
        const GlPrimAssembly& assembly = ctx->assembly;
        const int side = ctx->span.rasterFlags & kRasterTwoSided ? face : kFaceFront;
        const uint32_t sideNeeds = assembly.provokingNeeds[side];
        if (!smooth) {
            provoking_->color = &provoking_->faceColor(side);
            completeVertex(ctx, provoking_, sideNeeds & kColorNeeds);
        }
        const auto aim = [&](GlVertex* v) { v->color = smooth ? &v->faceColor(side) : provoking_->color; };
        aim(a), aim(b), aim(c);
        const uint32_t needs = smooth ? assembly.vertexNeeds | sideNeeds : assembly.vertexNeeds;
        if (lacksResults(a->flags & b->flags & c->flags, needs)) {
            completeVertex(ctx, a, needs);
            completeVertex(ctx, b, needs);
            completeVertex(ctx, c, needs);
        }
    }

    ~ScopedFaceColors() {
        for (GlVertex* v : corners_) v->color = &v->frontColor;
        if (!smooth) provoking_->color = &provoking_->frontColor;
    }

    ScopedFaceColors(const ScopedFaceColors&) = delete;

private:
    // The part of a vertex's needs that serves its colour.
    static constexpr uint32_t kColorNeeds = VERTEX_FRONT_COLOR | VERTEX_BACK_COLOR | VERTEX_EYE_NORMAL | VERTEX_EYE;

    GlVertex* corners_[3];
    GlVertex* provoking_;
};

}  // namespace sarne
