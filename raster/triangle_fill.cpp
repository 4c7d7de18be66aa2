// The generic triangle fill: one span for each row between the two edge walkers.
#include "raster/triangle.h"
#include "raster/triangle_setup.h"

namespace sarne {
namespace {

// Rows above the clip box are walked without being drawn, so that the first visible one has the right values.
void __glWalkTriangleSpans(GlContext* ctx, int yStart, int yEnd) {
    GlSpanState& span = ctx->span;
    const GlClipBox& box = ctx->clip.box;
    aimAtBuffers(ctx, yStart);
    for (int y = yStart; y < yEnd && y < box.y1; ++y) {
        const int length = span.rightEdge.x - span.leftEdge.x;
        if (length > 0 && y >= box.y0) {
            span.x = span.leftEdge.x;
            span.y = y;
            span.length = length;
            ctx->procs.runSpan(ctx);
        }
        stepToNextRow(span);
    }
}

}  // namespace

int FASTCALL __glScanConvertTriangle(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c) {
    SortedTriangle t;
    if (!sortTriangle(ctx, a, b, c, &t) || t.top.row == t.bottom.row) return 0;
    setupGradients(ctx, &t, t.top.shifted, t.middle.shifted, t.bottom.shifted);
    if (startUpperHalf(ctx, t)) __glWalkTriangleSpans(ctx, t.top.row, t.middle.row);
    if (startLowerHalf(ctx, t)) __glWalkTriangleSpans(ctx, t.middle.row, t.bottom.row);
    return 1;
}

}  // namespace sarne
