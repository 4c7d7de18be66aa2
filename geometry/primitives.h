// What the three roads of geometry share when they turn vertices into primitives: the rejection rule, and the way a
// quad or polygon is cut into triangles without showing the cuts.
#pragma once

#include "context.h"

namespace sarne {

// The reject bits that at least one of the vertices has. With none, the primitive is drawn as it is.
inline uint32_t anyRejectBits(const auto*... v) { return (v->flags | ...) & VERTEX_REJECT_MASK; }

// Whether all the vertices lie outside one plane, or all are culled.
inline bool allRejected(const auto*... v) { return (v->flags & ...) & VERTEX_REJECT_MASK; }

// A new polygon or independent line starts the line stipple again.
inline void startPrimitive(GlContext* ctx, GlVertex* provoking) {
    ctx->line.lineContinues = false;
    ctx->assembly.provoking = provoking;
}

// For a scope, keeps the edge that starts at a vertex out of outlines.
class HiddenEdge {
public:
    explicit HiddenEdge(GlVertex* start, bool hide = true)
        : start_(start), bit_(hide ? start->flags & VERTEX_EDGE : 0) {
        start->flags &= ~bit_;
    }
    ~HiddenEdge() { start_->flags |= bit_; }
    HiddenEdge(const HiddenEdge&) = delete;

private:
    GlVertex* start_;
    uint32_t bit_;
};

// Draws a triangle whose edge from `hidden`, one of its vertices, is the diagonal of a quad.
inline void renderQuadHalf(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c, GlVertex* hidden) {
    HiddenEdge diagonal(hidden);
    ctx->procs.renderTriangle(ctx, a, b, c);
}

// Draws a convex polygon as a fan. The slot is read for each triangle, because a trampoline replaces itself.
inline void renderFan(GlContext* ctx, const GlTriangleProc& slot, GlVertex* const* vertices, int count) {
    for (int i = 2; i < count; ++i) {
        HiddenEdge entering(vertices[0], i > 2), leaving(vertices[i], i < count - 1);
        slot(ctx, vertices[0], vertices[i - 1], vertices[i]);
    }
}

// inside + t (outside - inside)
inline float lerp(float outside, float inside, float t) { return (outside - inside) * t + inside; }

template <class Vector4>
inline void lerp4(Vector4& result, const Vector4& outside, const Vector4& inside, float t) {
    for (int i = 0; i < 4; ++i) result[i] = lerp(outside[i], inside[i], t);
}

}  // namespace sarne
