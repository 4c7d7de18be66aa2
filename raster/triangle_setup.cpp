// Triangle set-up. The divisions happen here, once for each triangle; a row then costs only additions.
#include "raster/triangle_setup.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "raster/addressing.h"
#include "raster/shading.h"
#include "raster/wide_depth.h"

namespace sarne {
namespace {

// The size of the largest viewport with some room for rounding; a span of such a triangle still fits the arrays.
constexpr float kMaxExtent = kMaxSpanPixels - 16;

// Stands in for 1 / zSlopeX when that is 0: every limit is then more pixels away than a span has.
constexpr double kPixelsPerDepthUnitWhenLevel = 99999.99999999999;

// A NaN coordinate fails these comparisons, so sortTriangle() rejects such a triangle along with
// the oversized ones.
bool areClose(const GlVertex* a, const GlVertex* b) {
    return std::abs(a->window.x - b->window.x) <= kMaxExtent && std::abs(a->window.y - b->window.y) <= kMaxExtent;
}

// Testing one vertex is enough once areClose() holds for all pairs: the other two are then at most
// another kMaxExtent away.
bool isWithinReach(const GlVertex* v, const GlClipBox& box) {
    return v->window.x >= box.x0 - kMaxExtent && v->window.x <= box.x1 + kMaxExtent &&
           v->window.y >= box.y0 - kMaxExtent && v->window.y <= box.y1 + kMaxExtent;
}

// Positive floats order like their bit patterns.
bool isAbove(const GlVertex* a, const GlVertex* b) {
    // This needs window y to be non-negative, because two negative floats would compare the wrong
    // way round as integers.
    return std::bit_cast<int32_t>(a->window.y) < std::bit_cast<int32_t>(b->window.y);
}

void placeCorner(TriangleCorner& corner, const GlVertex* v) {
    corner.vertex = v;
    corner.shifted = {roundToFloat(v->window.x + 0.5f), roundToFloat(v->window.y + 0.5f)};
    corner.row = truncToInt(corner.shifted.y);
}

// Solves the plane through three values at the corners for its slopes.
class PlaneSolver {
public:
    // `area` must be sortedArea() of the same three positions, since its sign carries into the
    // slopes.
    PlaneSolver(Position top, Position middle, Position bottom, float area) {
        const float inverse = reciprocalOrZero(area);
        topDx_ = roundToFloat((top.x - bottom.x) * inverse);
        topDy_ = roundToFloat((top.y - bottom.y) * inverse);
        middleDx_ = roundToFloat((middle.x - bottom.x) * inverse);
        middleDy_ = roundToFloat((middle.y - bottom.y) * inverse);
    }

    // Cramer's rule on the differences from the bottom corner. For corners (0,0), (4,2), (0,4) the
    // area is 16; the values 0, 14, 4 of 3x + y give differences -4 and 10, so perColumn = 0.5 +
    // 2.5 = 3 and perRow = 0 + 1 = 1.
    void solve(float top, float middle, float bottom, float& perColumn, float& perRow) const {
        const float toTop = top - bottom, toMiddle = middle - bottom;
        perColumn = toTop * middleDy_ - toMiddle * topDy_;
        perRow = toMiddle * topDx_ - toTop * middleDx_;
    }

private:
    float topDx_, topDy_, middleDx_, middleDy_;  // from the bottom corner, over the area
};

void setupColorGradients(GlContext* ctx, const SortedTriangle& t, const PlaneSolver& plane) {
    GlSpanState& span = ctx->span;
    // With one colour for the whole face the gradients are not written. The edge set-up and the
    // row step check the same flag and leave this colour alone.
    if (!(span.rasterFlags & kRasterColorVaries)) {
        span.color = *ctx->assembly.provoking->color;
        return;
    }
    const GlColor &top = *t.top.vertex->color, &middle = *t.middle.vertex->color, &bottom = *t.bottom.vertex->color;
    for (int i = 0; i < colorChannelCount(span.rasterFlags); ++i) {
        plane.solve(top[i], middle[i], bottom[i], span.colorDx[i], span.colorDy[i]);
    }
}

// The texture stage measures rho at each fragment from these gradients and the fragment's own s, t and q.
void setupTextureGradients(GlContext* ctx, SortedTriangle& t, const PlaneSolver& plane) {
    GlSpanState& span = ctx->span;
    // The terms are kept in the corners because __glSetupEdgeAttributes() reads them again when an
    // edge starts.
    for (TriangleCorner* corner : {&t.top, &t.middle, &t.bottom}) corner->texture = textureTermsOf(corner->vertex);
    for (int i = 0; i < kTextureTermCount; ++i) {
        plane.solve(t.top.texture[i], t.middle.texture[i], t.bottom.texture[i], span.textureDx[i], span.textureDy[i]);
    }
}

// Splits the edge into a whole column and a fixed-point fraction, so that a row costs integer
// additions only. The big step goes one column further in the direction of the slope, for rows
// where the fraction leaves the range 0 to 1. A slope of -1.25 has steps of -1 and -2 and a
// fraction step of -0.25. `start` must not be negative, or the fraction would be too.
void setupEdge(GlEdge& edge, float start, float slope) {
    edge.x = truncToInt(start);
    edge.fraction = truncToInt((start - edge.x) * kFractionOne);
    edge.smallStep = truncToInt(slope);
    edge.bigStep = edge.smallStep + (slope < 0 ? -1 : 1);
    edge.fractionStep = truncToInt((slope - edge.smallStep) * kFractionOne);
}

void __glSetupRightEdge(GlContext* ctx, float start, float slope) { setupEdge(ctx->span.rightEdge, start, slope); }

// The address steps go one row down and as many columns across as the edge does, so they can only
// be worked out after setupEdge() has set the column steps. The right edge has no such steps,
// because addresses and values follow the left one.
void __glSetupLeftEdge(GlContext* ctx, float start, float slope) {
    GlSpanState& span = ctx->span;
    const GlEdge& edge = span.leftEdge;
    setupEdge(span.leftEdge, start, slope);
    if (span.rasterFlags & kRasterStencilTest) {
        span.stencilSmallStep = byteDistance(*ctx->stencilBuffer.head.surface, edge.smallStep, 1);
        span.stencilBigStep = byteDistance(*ctx->stencilBuffer.head.surface, edge.bigStep, 1);
    }
    if (span.rasterFlags & kRasterDepthTest) {
        span.depthSmallStep = byteDistance(*ctx->depthBuffer.head.surface, edge.smallStep, 1);
        span.depthBigStep = byteDistance(*ctx->depthBuffer.head.surface, edge.bigStep, 1);
    }
}

// Signed: negative where depth falls along the row. A slope of -4 gives -0.25.
double pixelsPerDepthUnit(const GlSpanState& span) {
    return span.zSlopeX == 0 ? kPixelsPerDepthUnitWhenLevel : 1.0 / span.zSlopeX;
}

void setupEdgeDepth(GlContext* ctx, const GlVertex* v, float dx, float dy) {
    GlSpanState& span = ctx->span;
    span.zSmallStep = toWideDepth(double{span.zSlopeX} * span.leftEdge.smallStep + span.zSlopeY);
    span.zBigStep = toWideDepth(double{span.zSlopeX} * span.leftEdge.bigStep + span.zSlopeY);
    // __glComputePolygonOffsetZ() also sets the clamping state in the span. The pixels left before
    // the limit shrink as depth moves towards it, hence the minus signs: at slope 2, with 60 units
    // to go, 30 pixels remain, and a row step of +10 changes that by -10 * 0.5 = -5.
    if (ctx->state.enabled(kEnablePolygonOffsetFill)) {
        span.z = __glComputePolygonOffsetZ(ctx, v, dx, dy);
        span.pixelsToLimitSmallStep = -span.zSmallStep * pixelsPerDepthUnit(span);
        span.pixelsToLimitBigStep = -span.zBigStep * pixelsPerDepthUnit(span);
    } else {
        span.z = toWideDepth(v->window.z + double{span.zSlopeX} * dx + double{span.zSlopeY} * dy);
    }
}

// The values at the left edge's first pixel, which lies (dx, dy) from `corner`, and their steps along that edge.
void __glSetupEdgeAttributes(GlContext* ctx, const TriangleCorner& corner, float dx, float dy) {
    // Needs the steps that __glSetupLeftEdge() has just stored in the span.
    GlSpanState& span = ctx->span;
    const GlRasterFlags flags = span.rasterFlags;
    const float columns = span.leftEdge.smallStep;
    const float extraColumn = span.leftEdge.bigStep - span.leftEdge.smallStep;
    // A step is one row down plus the columns that the edge moves, and the big step adds one more
    // column in the same direction. With an edge slope of -1.25, perColumn 3 and perRow 1, the
    // small step is -1 * 3 + 1 = -2 and the big one -2 - 3 = -5.
    const auto start = [=](float atCorner, float perColumn, float perRow, float& value, float& smallStep,
                           float& bigStep) {
        value = atCorner + dx * perColumn + dy * perRow;
        smallStep = columns * perColumn + perRow;
        bigStep = smallStep + extraColumn * perColumn;
    };

    if (flags & kRasterColorVaries) {
        for (int i = 0; i < colorChannelCount(flags); ++i) {
            start((*corner.vertex->color)[i], span.colorDx[i], span.colorDy[i], span.color[i], span.colorSmallStep[i],
                  span.colorBigStep[i]);
        }
    }
    if (flags & kRasterTexture) {
        for (int i = 0; i < kTextureTermCount; ++i) {
            start(corner.texture[i], span.textureDx[i], span.textureDy[i], span.texture[i], span.textureSmallStep[i],
                  span.textureBigStep[i]);
        }
    }
    if (flags & kRasterDepthInterp) setupEdgeDepth(ctx, corner.vertex, dx, dy);
    if (flags & kRasterFragmentFog) {
        start(corner.fog, span.fogDx, span.fogDy, span.fog, span.fogSmallStep, span.fogBigStep);
    }
}

// Starts an edge that crosses at least one row's centre. It comes out the same in both triangles that share it,
// because each computes it from the same upper end and rounds at the same points.
void startEdge(GlContext* ctx, bool onLeft, const TriangleCorner& upper, const TriangleCorner& lower) {
    // The corners must lie in different rows, which both callers check; that also keeps the
    // divisor above zero.
    const Position from = upper.shifted, to = lower.shifted;
    const float slope = roundToFloat((to.x - from.x) / (to.y - from.y));
    // Row `upper.row` has its centre at row + 1 in shifted coordinates, so this distance is above
    // 0 and at most 1. A corner at 10.7 is 0.3 away.
    const float toRowCentre = upper.row + 1 - from.y;
    const float start = roundToFloat(from.x + slope * toRowCentre);
    if (onLeft) {
        __glSetupLeftEdge(ctx, start, slope);
        // Values are taken at the centre of the first pixel, not on the edge itself. That centre
        // is at x + 1 in shifted coordinates, strictly right of the edge: a start of 7.3 gives
        // column 7 with its centre at 8.
        __glSetupEdgeAttributes(ctx, upper, ctx->span.leftEdge.x + 1 - from.x, toRowCentre);
    } else {
        __glSetupRightEdge(ctx, start, slope);
    }
}

// True when the edge took its big step.
bool stepEdge(GlEdge& edge) {
    // The carry bit tells that the fraction has left its range, and clearing it brings the
    // fraction back. At x = 3 and fraction 0.5 with slope 1.25, the first row gives 4 and 0.75;
    // the next reaches 1.0, carries, and gives 6 and 0.
    edge.fraction += edge.fractionStep;
    const bool carried = edge.fraction & kFractionCarry;
    edge.fraction &= ~kFractionCarry;
    edge.x += carried ? edge.bigStep : edge.smallStep;
    return carried;
}

}  // namespace

// Returns false, with `sorted` untouched, for a triangle that is too large or too far from the
// clip box. Otherwise the corners come out by increasing y.
bool sortTriangle(const GlContext* ctx, const GlVertex* a, const GlVertex* b, const GlVertex* c,
                  SortedTriangle* sorted) {
    if (!(areClose(a, b) && areClose(b, c) && areClose(c, a) && isWithinReach(a, ctx->clip.box))) return false;

    // Three exchanges sort three items: the first two bring the lowest corner to the end, the last
    // orders the other two. Only the local pointers move, so the caller's vertices keep their
    // order.
    if (!isAbove(a, b)) std::swap(a, b);
    if (!isAbove(b, c)) std::swap(b, c);
    if (!isAbove(a, b)) std::swap(a, b);
    placeCorner(sorted->top, a);
    placeCorner(sorted->middle, b);
    placeCorner(sorted->bottom, c);
    return true;
}

// Twice the signed area. It is positive when the middle corner lies to the right of the edge from
// top to bottom: (0,0), (4,2), (0,4) gives 16.
float sortedArea(Position top, Position middle, Position bottom) {
    return (top.x - bottom.x) * (middle.y - bottom.y) - (middle.x - bottom.x) * (top.y - bottom.y);
}

// Must run before the edges are started: they use the slopes, the side of the long edge and the
// texture and fog values stored in the corners. The positions are passed separately because the
// coverage fill solves over snapped corners, while the values still come from the vertices.
void setupGradients(GlContext* ctx, SortedTriangle* triangle, Position top, Position middle, Position bottom) {
    GlSpanState& span = ctx->span;
    SortedTriangle& t = *triangle;
    const float area = sortedArea(top, middle, bottom);
    const PlaneSolver plane(top, middle, bottom, area);
    t.longEdgeOnLeft = !std::signbit(area);

    setupColorGradients(ctx, t, plane);
    if (span.rasterFlags & kRasterTexture) setupTextureGradients(ctx, t, plane);
    if (span.rasterFlags & kRasterDepthInterp) {
        plane.solve(t.top.vertex->window.z, t.middle.vertex->window.z, t.bottom.vertex->window.z, span.zSlopeX,
                    span.zSlopeY);
        setDepthStep(span, span.zSlopeX);
    }
    if (span.rasterFlags & kRasterFragmentFog) {
        // Kept in the corners for the same reason as the texture terms: the start of an edge needs
        // the value at its upper end.
        for (TriangleCorner* corner : {&t.top, &t.middle, &t.bottom}) corner->fog = fogCoordinate(ctx, corner->vertex);
        plane.solve(t.top.fog, t.middle.fog, t.bottom.fog, span.fogDx, span.fogDy);
    }
}

// Starts the long edge even when it returns false for an upper half without rows, because the
// lower half walks along that same edge. It therefore has to be called before startLowerHalf(),
// whatever its result.
bool startUpperHalf(GlContext* ctx, const SortedTriangle& t) {
    if (t.top.row == t.bottom.row) return false;
    startEdge(ctx, t.longEdgeOnLeft, t.top, t.bottom);
    if (t.top.row == t.middle.row) return false;
    startEdge(ctx, !t.longEdgeOnLeft, t.top, t.middle);
    return true;
}

// Replaces only the short edge. The long one must already stand at the middle corner's row, either
// walked there through the upper half or started there. When no row centre is crossed at all, the
// middle and bottom rows are equal and this returns false as well.
bool startLowerHalf(GlContext* ctx, const SortedTriangle& t) {
    if (t.middle.row == t.bottom.row) return false;
    startEdge(ctx, !t.longEdgeOnLeft, t.middle, t.bottom);
    return true;
}

// The row meant is the one before `corner.row`: a y of 10.5 is shifted to 11.0, which is the
// centre of row 10.
bool liesOnRowCentre(const TriangleCorner& corner) { return corner.shifted.y == float(corner.row); }

// For the row whose centre passes through the middle corner. The short side ends at the corner
// itself instead of at the walker's accumulated position. The long side stays as walked, marked by
// a null end, unless the bottom corner is on the same row; that edge may then be overwritten,
// because startLowerHalf() finds no rows left.
void placeOnRowThroughMiddle(GlContext* ctx, const SortedTriangle& t) {
    GlSpanState& span = ctx->span;
    const bool bottomToo = t.bottom.row == t.middle.row && liesOnRowCentre(t.bottom);
    const TriangleCorner* leftEnd = t.longEdgeOnLeft ? (bottomToo ? &t.bottom : nullptr) : &t.middle;
    const TriangleCorner* rightEnd = t.longEdgeOnLeft ? &t.middle : (bottomToo ? &t.bottom : nullptr);
    if (rightEnd) span.rightEdge.x = truncToInt(rightEnd->shifted.x);
    if (leftEnd) {
        // The corner is on the row, so its values need no step in y.
        __glSetupLeftEdge(ctx, leftEnd->shifted.x, 0);
        __glSetupEdgeAttributes(ctx, *leftEnd, span.leftEdge.x + 1 - leftEnd->shifted.x, 0);
    }
}

// Works out the addresses afresh from the left edge's column, so it has to follow the set-up of
// that edge. It is needed again for the lower half, where a new left edge may start in another
// column; between rows stepToNextRow() moves the addresses on.
void aimAtBuffers(GlContext* ctx, int y) {
    GlSpanState& span = ctx->span;
    span.colorBuffer = ctx->drawBuffer;
    if (span.rasterFlags & kRasterStencilTest) {
        span.stencilAddress = pixelAddress(*ctx->stencilBuffer.head.surface, span.leftEdge.x, y);
    }
    if (span.rasterFlags & kRasterDepthTest) {
        span.depthAddress = pixelAddress(*ctx->depthBuffer.head.surface, span.leftEdge.x, y);
    }
}

// The left edge's choice of step decides for all values and addresses, which keeps them at the
// centre of its current pixel. The right edge only bounds the span, so its result is dropped.
void stepToNextRow(GlSpanState& span) {
    const GlRasterFlags flags = span.rasterFlags;
    stepEdge(span.rightEdge);
    const bool big = stepEdge(span.leftEdge);

    if (flags & kRasterColorVaries) addTerms(span.color, big ? span.colorBigStep : span.colorSmallStep);
    if (flags & kRasterTexture) addTerms(span.texture, big ? span.textureBigStep : span.textureSmallStep);
    if (flags & kRasterFragmentFog) span.fog += big ? span.fogBigStep : span.fogSmallStep;
    if (flags & kRasterStencilTest) span.stencilAddress += big ? span.stencilBigStep : span.stencilSmallStep;
    if (flags & kRasterDepthTest) {
        const GlWideDepth zStep = big ? span.zBigStep : span.zSmallStep;
        span.z += zStep;
        span.depthAddress += big ? span.depthBigStep : span.depthSmallStep;
        // The offset depth runs parallel to the plain one and takes the same step; only the
        // distance to the limit has steps of its own.
        if (flags & kRasterPolygonOffset) {
            span.offsetZ += zStep;
            span.pixelsToLimit += big ? span.pixelsToLimitBigStep : span.pixelsToLimitSmallStep;
        }
    }
}

// The larger of the two slope sizes stands for the steepness of the face: slopes of -3 and 2 count
// as 3. Both must have been set in the span beforehand.
double faceOffset(const GlContext* ctx) {
    return polygonOffset(ctx, std::max(std::abs(ctx->span.zSlopeX), std::abs(ctx->span.zSlopeY)));
}

// Returns the offset depth at (dx, dy) from the vertex, unclamped, and leaves in the span what is
// needed to clamp along a row. A row with falling depth runs from the maximum towards 0, any other
// from 0 towards the maximum. With a maximum of 65535, a depth of 65035 and a slope of 10, the
// limit is 500 / 10 = 50 pixels away; the count is negative once the limit has been passed.
GlWideDepth __glComputePolygonOffsetZ(GlContext* ctx, const GlVertex* v, float dx, float dy) {
    GlSpanState& span = ctx->span;
    const uint32_t maxDepth = ctx->depthBuffer.maxDepth;
    const bool falling = span.zSlopeX < 0;
    span.offsetZ = v->window.z + double{span.zSlopeX} * dx + double{span.zSlopeY} * dy + faceOffset(ctx);
    span.clampStart = falling ? maxDepth : 0;
    span.clampEnd = falling ? 0 : maxDepth;
    span.pixelsToLimit = (span.clampEnd - span.offsetZ) * pixelsPerDepthUnit(span);
    span.pixelsFullRange = maxDepth * std::abs(pixelsPerDepthUnit(span));
    return toWideDepth(span.offsetZ);
}

}  // namespace sarne
