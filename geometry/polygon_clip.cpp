// Polygon clipping, one plane at a time: the user planes in eye space, then the view volume in clip space. It works on
// lists of pointers, so the caller's vertices are never copied.
#include "geometry/polygon_clip.h"

#include <algorithm>
#include <cmath>

#include "fpu.h"
#include "geometry/completion.h"
#include "geometry/facing.h"
#include "geometry/matrix_math.h"
#include "geometry/primitives.h"
#include "geometry/texgen.h"
#include "raster_flags.h"

namespace sarne {
namespace {

// Each of the twelve planes adds one vertex at most.
constexpr int kMaxPolygonVertices = 192;
constexpr int kListSize = kMaxPolygonVertices + 16;

// Always measures from the inside end, so that the polygons on both sides of an edge get the very same vertex.
template <GlCoord GlVertex::*space>
GlVertex* cutEdge(GlContext* ctx, const GlVertex* outside, float outsideDistance, const GlVertex* inside,
                  float insideDistance) {
    const float span = insideDistance - outsideDistance;
    const float t = span != 0 ? insideDistance / span : 0;
    GlVertex* cut = ctx->clip.nextFree++;
    ctx->procs.clipInterp(cut, outside, inside, t);
    if constexpr (space == &GlVertex::eye) lerp4(cut->eye, outside->eye, inside->eye, t);
    return cut;
}

// Returns how many vertices are left. A polygon that crosses the plane more than twice is not convex, and is dropped.
template <GlCoord GlVertex::*space>
int clipToPlane(GlContext* ctx, const GlCoord& plane, GlVertex* const* input, int count, GlVertex** output) {
    GlVertex** end = output;
    int crossings = 0;
    GlVertex* start = input[count - 1];
    float startDistance = roundToFloat(dot4(start->*space, plane));
    for (int i = 0; i < count; ++i) {
        GlVertex* v = input[i];
        const float distance = roundToFloat(dot4(v->*space, plane));
        const bool inside = distance >= 0;
        if (inside != (startDistance >= 0)) {
            if (++crossings > 2) return 0;
            GlVertex* cut = inside ? cutEdge<space>(ctx, start, startDistance, v, distance)
                                   : cutEdge<space>(ctx, v, distance, start, startDistance);
            cut->flags |= start->flags & ~kVertexClipCodes;
            *end++ = cut;
        }
        if (inside) *end++ = v;
        start = v;
        startDistance = distance;
    }
    return end - output;
}

constexpr auto __glClipToUserPlane = clipToPlane<&GlVertex::eye>;
constexpr auto __glClipToFrustumPlane = clipToPlane<&GlVertex::clip>;

// A polygon on its way through the planes. Each pass reads one list and writes the other.
struct ClippedPolygon {
    GlVertex** vertices;
    int count;
    GlVertex* lists[2][kListSize];

    // Bit i of `mask` asks for planes[i].
    void clip(GlContext* ctx, decltype(__glClipToUserPlane) pass, const GlCoord* planes, uint32_t mask) {
        for (; mask && count >= 3; mask >>= 1, ++planes) {
            if (!(mask & 1)) continue;
            GlVertex** output = lists[vertices == lists[0]];
            count = pass(ctx, *planes, vertices, count, output);
            vertices = output;
        }
    }
};

// Rounding can leave a new vertex just outside the viewport.
float projectAndClamp(float normalised, float scale, float center) {
    const float reach = std::fabs(scale);
    return std::clamp(normalised * scale + center, center - reach, center + reach);
}

// False when the vertex has no place in the window: an infinite or NaN coordinate went into it, or it is the
// caller's and lies at w = 0.
bool projectSurvivor(GlContext* ctx, GlVertex* v) {
    const bool isNew = v >= ctx->clip.scratch && v < ctx->clip.nextFree;
    const float invW = isExactlyOne(v->clip.w) ? 1 : roundToFloat(reciprocalOrZero(v->clip.w));
    const GlVector3 normalised = {v->clip.x * invW, v->clip.y * invW, v->clip.z * invW};
    if (!std::isfinite(normalised.x + normalised.y + normalised.z) || (!isNew && !(invW > 0))) return false;

    const GlViewportState& viewport = ctx->state.viewport;
    v->window.x = projectAndClamp(normalised.x, viewport.xScale, viewport.xCenter);
    v->window.y = projectAndClamp(normalised.y, viewport.yScale, viewport.yCenter);
    v->window.z = normalised.z * viewport.zScale + viewport.zCenter;
    v->invW = invW;
    if (!(v->flags & kVertexClipCodes)) return true;

    if (ctx->span.rasterFlags & kRasterTexDivided) scaleProjectedCoords(v->texture, invW);
    // One of the caller's can have a code and yet survive, when it lies within rounding of a user plane. The next
    // polygon that shares it must not divide it again.
    if (!isNew) v->flags &= ~kVertexClipCodes;
    return true;
}

void renderPolygon(GlContext* ctx, GlVertex** vertices, int count) {
    if (ctx->procs.hwClippedPolygon) return ctx->procs.hwClippedPolygon(ctx, vertices, count);
    if (showsCulledSide(ctx, vertices, count)) return;
    renderFan(ctx, ctx->procs.renderTriangle, vertices, count);
}

}  // namespace

void __glClipAndRenderPolygon(GlContext* ctx, GlVertex** vertices, int count, uint32_t planes) {
    if (!(planes & kVertexClipCodes)) return renderPolygon(ctx, vertices, count);

    // Which face shows is not known until the polygon is projected, so new vertices get the colours of both.
    const uint32_t needs = ctx->assembly.bothFacesNeeds() | VERTEX_PROJECTED;
    for (int i = 0; i < count; ++i) completeVertex(ctx, vertices[i], needs);

    ctx->clip.nextFree = ctx->clip.scratch;
    ClippedPolygon polygon;
    polygon.vertices = vertices;
    polygon.count = count;
    polygon.clip(ctx, __glClipToUserPlane, ctx->state.transform.clipPlanes, planes >> kVertexUserPlaneShift);
    polygon.clip(ctx, __glClipToFrustumPlane, __glFrustumClipPlanes,
                 (planes & kVertexFrustumCodes) >> kVertexFrustumShift);
    if (polygon.count < 3) return;

    for (int i = 0; i < polygon.count; ++i) {
        if (!projectSurvivor(ctx, polygon.vertices[i])) return;
    }
    renderPolygon(ctx, polygon.vertices, polygon.count);
}

void __glClipAndRenderTriangle(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c, uint32_t planes) {
    GlVertex* vertices[] = {a, b, c};
    __glClipAndRenderPolygon(ctx, vertices, 3, planes);
}

void __glClipPolygonRun(GlContext* ctx, GlVertex* first, int count) {
    ctx->assembly.provoking = first;
    GlVertex* vertices[kMaxPolygonVertices];
    uint32_t any = 0, all = VERTEX_REJECT_MASK;
    for (int i = 0; i < count; ++i) {
        vertices[i] = first + i;
        any |= first[i].flags;
        all &= first[i].flags;
    }
    if (!all) __glClipAndRenderPolygon(ctx, vertices, count, any & kVertexClipCodes);
}

}  // namespace sarne
