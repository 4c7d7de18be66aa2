// The fill for GL_POLYGON_SMOOTH. On each row the partly covered pixels at both ends, the fringe, are shaded one by
// one and stored as fragments; the fully covered ones between them go through the span stages like any other span.
//
// Coverage is that of the triangle with its corners snapped to the subpixel grid. The fringe takes its values from
// planes through the corners as they were.
#include <algorithm>

#include "core/color_convert.h"
#include "raster/addressing.h"
#include "raster/coverage.h"
#include "raster/polygon_stipple.h"
#include "raster/shading.h"
#include "raster/triangle.h"
#include "raster/wide_depth.h"

namespace sarne {
namespace {

constexpr int kSamplesPerRow = 4;
constexpr int kSamplesPerRowNicest = 8;

// A value over the window. It is kept relative to the top corner: the bias would cost it thirteen bits.
struct AttributePlane {
    float atTop, perColumn, perRow;
};

struct CoverageTriangle {
    SortedTriangle corners;
    Position snapped[3];  // top, middle, bottom
    CoverageEdge edges[3];
    CoverageSamples samples;
    AttributePlane color[kTermCount], texture[kTextureTermCount], z, fog;
    double zOffset;
};

// The columns first .. last.
struct Columns {
    int first, last;
};

AttributePlane __glSetupAttributePlane(const SortedTriangle& t, float top, float middle, float bottom) {
    const GlVector3 &p = t.top.vertex->window, &m = t.middle.vertex->window, &q = t.bottom.vertex->window;
    const float area = (m.x - p.x) * (q.y - p.y) - (m.y - p.y) * (q.x - p.x);
    if (area == 0) return {};
    return {top, ((middle - top) * (q.y - p.y) - (bottom - top) * (m.y - p.y)) / area,
            ((bottom - top) * (m.x - p.x) - (middle - top) * (q.x - p.x)) / area};
}

double __glEvaluatePlane(const AttributePlane& plane, Position fromTop) {
    return plane.atTop + double{plane.perColumn} * fromTop.x + double{plane.perRow} * fromTop.y;
}

void setupPlanes(const GlContext* ctx, CoverageTriangle& t) {
    const GlRasterFlags flags = ctx->span.rasterFlags;
    const auto planeOf = [&corners = t.corners](auto value) {
        return __glSetupAttributePlane(corners, value(corners.top), value(corners.middle), value(corners.bottom));
    };
    if (flags & kRasterColorVaries) {
        for (int i = 0; i < colorChannelCount(flags); ++i) {
            t.color[i] = planeOf([i](const TriangleCorner& c) { return (*c.vertex->color)[i]; });
        }
    }
    if (flags & kRasterTexture) {
        for (int i = 0; i < kTextureTermCount; ++i) {
            t.texture[i] = planeOf([i](const TriangleCorner& c) { return c.texture[i]; });
        }
    }
    if (flags & kRasterDepthInterp) t.z = planeOf([](const TriangleCorner& c) { return c.vertex->window.z; });
    if (flags & kRasterFragmentFog) t.fog = planeOf([](const TriangleCorner& c) { return c.fog; });
    if (flags & kRasterPolygonOffset) t.zOffset = faceOffset(ctx);
}

// Rounds a corner down to the subpixel grid of the implementation.
Position snap(const GlContext* ctx, const TriangleCorner& corner) {
    const float steps = 1 << ctx->limits.subpixelBits;
    return {truncToInt(corner.shifted.x * steps) / steps - 0.5f, truncToInt(corner.shifted.y * steps) / steps - 0.5f};
}

void setupCoverage(const GlContext* ctx, CoverageTriangle& t) {
    SubpixelPosition at[3];
    for (int i = 0; i < 3; ++i) {
        at[i] = {roundToInt(t.snapped[i].x * kSubpixelsPerPixel), roundToInt(t.snapped[i].y * kSubpixelsPerPixel)};
    }
    for (int i = 0; i < 3; ++i) t.edges[i] = __glSetupCoverageEdge(at[i], at[(i + 1) % 3], at[(i + 2) % 3]);
    const bool nicest = ctx->state.hints.polygonSmooth == GL_NICEST;
    t.samples = __glSetupCoverageSamples(nicest ? kSamplesPerRowNicest : kSamplesPerRow);
}

GlColor fringeColor(GlContext* ctx, const CoverageTriangle& t, Position fromTop) {
    const GlRasterFlags flags = ctx->span.rasterFlags;
    GlColor color = ctx->span.color;
    if (flags & kRasterColorVaries) {
        for (int i = 0; i < colorChannelCount(flags); ++i) color[i] = __glEvaluatePlane(t.color[i], fromTop);
        // Snapping can put samples outside the true triangle, where the planes of a sliver run wild.
        if (flags & kRasterRgba) __glClampSpanColor(ctx, &color, &color);
    }
    if (flags & kRasterTexture) {
        GlTextureTerms terms;
        for (int i = 0; i < kTextureTermCount; ++i) terms[i] = __glEvaluatePlane(t.texture[i], fromTop);
        applyTexture(ctx, &color, terms, ctx->procs.texLodTriangle(ctx, &ctx->span, terms.s, terms.t, terms.q));
    }
    return color;
}

void drawFringePixel(GlContext* ctx, const CoverageTriangle& t, int x, int y, Position centre, float coverage) {
    const GlRasterFlags flags = ctx->span.rasterFlags;
    if ((flags & kRasterPolygonStipple) && !(polygonStippleAt(ctx, x, y) & kFirstPixelBit)) return;

    const GlVector3& top = t.corners.top.vertex->window;
    const Position fromTop{centre.x - top.x, centre.y - top.y};
    GlFragment fragment{x, y, 0, fringeColor(ctx, t, fromTop)};
    if (flags & kRasterFragmentFog) {
        const float coordinate = __glEvaluatePlane(t.fog, fromTop);
        if (fogIsExact(ctx)) {
            ctx->procs.fogFragment(ctx, &fragment, coordinate);
        } else {
            ctx->procs.fogColor(ctx, &fragment.color, &fragment.color, clampFromZero(coordinate, 1.0f));
        }
    }
    if (flags & kRasterRgba) {
        fragment.color.a *= coverage;
    } else {
        fragment.color.r = __glPackIndexCoverage(fragment.color.r, coverage);
    }
    if (flags & kRasterDepthInterp) fragment.z = fragmentDepth(ctx, __glEvaluatePlane(t.z, fromTop) + t.zOffset);
    ctx->procs.storeFragment(ctx->drawBuffer, &fragment);
}

// Every visible pixel of row `y` that the triangle reaches into. The edge walkers cannot tell: they know only the
// row's centre line, and a shallow edge or a sliver covers samples far from where it crosses that.
Columns touchedColumns(const GlClipBox& box, const CoverageTriangle& t, int y) {
    Columns touched{box.x1, box.x0 - 1};
    if (y < box.y0 || y >= box.y1) return touched;
    const auto addEdge = [&](Position upper, Position lower) {
        if (upper.y == lower.y || upper.y >= y + 1 || lower.y <= y) return;
        const float slope = (lower.x - upper.x) / (lower.y - upper.y);
        for (const float height : {std::max<float>(upper.y, y), std::min<float>(lower.y, y + 1)}) {
            const int column = truncToInt(upper.x + slope * (height - upper.y));
            touched = {std::min(touched.first, column), std::max(touched.last, column)};
        }
    };
    addEdge(t.snapped[0], t.snapped[1]);
    addEdge(t.snapped[1], t.snapped[2]);
    addEdge(t.snapped[0], t.snapped[2]);
    return {std::max(touched.first, box.x0), std::min(touched.last, box.x1 - 1)};
}

// Draws the fringe of a row from both ends inward and returns the interior, which has no gaps: a triangle is convex.
Columns drawFringe(GlContext* ctx, const CoverageTriangle& t, int y) {
    const auto drawUnlessInterior = [&](int x) {
        Position centre;
        const float coverage = __glComputePixelCoverage(t.edges, x, y, t.samples, &centre);
        if (coverage == 1) return false;
        if (coverage > 0) drawFringePixel(ctx, t, x, y, centre, coverage);
        return true;
    };
    Columns columns = touchedColumns(ctx->clip.box, t, y);
    while (columns.first <= columns.last && drawUnlessInterior(columns.first)) ++columns.first;
    while (columns.last > columns.first && drawUnlessInterior(columns.last)) --columns.last;
    return columns;
}

// Moves the span's start values some pixels along the row.
void moveAlongRow(GlContext* ctx, int pixels) {
    GlSpanState& span = ctx->span;
    const GlRasterFlags flags = span.rasterFlags;
    if (flags & kRasterColorVaries) {
        for (int i = 0; i < kTermCount; ++i) span.color[i] += pixels * span.colorDx[i];
    }
    if (flags & kRasterTexture) {
        for (int i = 0; i < kTextureTermCount; ++i) span.texture[i] += pixels * span.textureDx[i];
    }
    if (flags & kRasterFragmentFog) span.fog += pixels * span.fogDx;
    if (flags & kRasterStencilTest) span.stencilAddress += byteDistance(*ctx->stencilBuffer.head.surface, pixels, 0);
    if (flags & kRasterDepthTest) {
        const GlWideDepth zChange = pixels * span.zDx;
        span.z += zChange;
        span.depthAddress += byteDistance(*ctx->depthBuffer.head.surface, pixels, 0);
        if (flags & kRasterPolygonOffset) {
            span.offsetZ += zChange;
            if (span.zSlopeX != 0) span.pixelsToLimit -= zChange / span.zSlopeX;
        }
    }
}

// The left edge only carries the values from row to row; where the interior starts and ends, the samples decide.
void __glWalkCoverageSpans(GlContext* ctx, int yStart, int yEnd, const CoverageTriangle& t) {
    GlSpanState& span = ctx->span;
    aimAtBuffers(ctx, yStart);
    for (int y = yStart; y < yEnd; ++y) {
        const Columns interior = drawFringe(ctx, t, y);
        if (interior.first <= interior.last) {
            const int fromEdge = interior.first - span.leftEdge.x;
            span.x = interior.first;
            span.y = y;
            span.length = interior.last - interior.first + 1;
            moveAlongRow(ctx, fromEdge);
            ctx->procs.runSpan(ctx);
            moveAlongRow(ctx, -fromEdge);
        }
        stepToNextRow(span);
    }
}

}  // namespace

int FASTCALL __glScanConvertTriangleCoverage(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c) {
    CoverageTriangle t{};
    SortedTriangle& corners = t.corners;
    if (!sortTriangle(ctx, a, b, c, &corners)) return 0;
    t.snapped[0] = snap(ctx, corners.top);
    t.snapped[1] = snap(ctx, corners.middle);
    t.snapped[2] = snap(ctx, corners.bottom);
    if (sortedArea(t.snapped[0], t.snapped[1], t.snapped[2]) == 0) return 0;
    setupCoverage(ctx, t);
    setupGradients(ctx, &corners, t.snapped[0], t.snapped[1], t.snapped[2]);
    setupPlanes(ctx, t);

    // The triangle can reach into one more row at each end without reaching its centre. Those are all fringe.
    drawFringe(ctx, t, corners.top.row - 1);
    if (startUpperHalf(ctx, corners)) __glWalkCoverageSpans(ctx, corners.top.row, corners.middle.row, t);
    if (startLowerHalf(ctx, corners)) __glWalkCoverageSpans(ctx, corners.middle.row, corners.bottom.row, t);
    drawFringe(ctx, t, corners.bottom.row);
    return 1;
}

}  // namespace sarne
