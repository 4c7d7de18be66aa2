// The generic triangle fill: one span for each row between the two edge walkers.
#include "raster/triangle.h"
#include "raster/triangle_setup.h"

namespace sarne {
namespace {

void drawRow(GlContext* ctx, int y) {
    GlSpanState& span = ctx->span;
    const int length = span.rightEdge.x - span.leftEdge.x;
    if (length > 0 && y >= ctx->clip.box.y0 && y < ctx->clip.box.y1) {
        span.x = span.leftEdge.x;
        span.y = y;
        span.length = length;
        ctx->procs.runSpan(ctx);
    }
    stepToNextRow(span);
}

// Rows above the clip box are walked without being drawn, so that the first visible one has the right values.
void __glWalkTriangleSpans(GlContext* ctx, int yStart, int yEnd) {
    aimAtBuffers(ctx, yStart);
    for (int y = yStart; y < yEnd && y < ctx->clip.box.y1; ++y) drawRow(ctx, y);
}

}  // namespace

int FASTCALL __glScanConvertTriangle(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c) {
    SortedTriangle t;
    if (!sortTriangle(ctx, a, b, c, &t) || t.top.row == t.bottom.row) return 0;
    setupGradients(ctx, &t, t.top.shifted, t.middle.shifted, t.bottom.shifted);
    if (startUpperHalf(ctx, t)) {
        const bool middleOnCentre = liesOnRowCentre(t.middle);
        __glWalkTriangleSpans(ctx, t.top.row, t.middle.row - middleOnCentre);
        if (middleOnCentre && t.middle.row - 1 < ctx->clip.box.y1) {
            placeOnRowThroughMiddle(ctx, t);
            aimAtBuffers(ctx, t.middle.row - 1);
            drawRow(ctx, t.middle.row - 1);
        }
    }
    // Both edges end at the bottom corner; on a row through it they meet, and nothing lies between them.
    if (startLowerHalf(ctx, t)) __glWalkTriangleSpans(ctx, t.middle.row, t.bottom.row - liesOnRowCentre(t.bottom));
    return 1;
}

}  // namespace sarne
