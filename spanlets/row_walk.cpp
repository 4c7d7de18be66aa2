// The generic row walk. From one chunk or row to the next there are only additions.
#include "spanlets/row_walk.h"

#include <algorithm>

#include "context.h"
#include "spanlets/tables.h"

namespace sarne {
namespace {

// `visit` takes a GlSpanIter or either kind of float group.
template <class Visit>
void forEachGroup(GlSpan& span, const SteppedGroups& groups, Visit visit) {
    visit(span.colorAddr);
    if (groups.secondColorAddr) visit(span.colorAddr2);
    if (groups.stencil) visit(span.stencilAddr);
    if (groups.depth) visit(span.depthAddr), visit(span.z);
    if (groups.red) visit(span.red);
    if (groups.greenBlueAlpha) visit(span.green), visit(span.blue), visit(span.alpha);
    if (groups.fog) visit(span.fog);
    if (groups.affineTexture) visit(span.s), visit(span.t);
    if (groups.perspectiveTexture) visit(span.sOverW), visit(span.tOverW), visit(span.qOverW);
}

// A sliver's steps may wrap; the sums at its few pixels are right all the same.
void deriveXSteps(GlSpanIter& group, int32_t pixelStep) {
    const uint32_t xStep = static_cast<uint32_t>(group.xStep) * pixelStep;
    group.xStep = xStep;
    group.chunkStep = xStep * kChunkPixels;
}

template <class FloatGroup>
void deriveXSteps(FloatGroup& group, int32_t pixelStep) {
    group.xStep *= pixelStep;
    group.chunkStep = group.xStep * kChunkPixels;
    group.step16 = group.xStep * 16;
}

void turnToWalkDirection(GlSpan& span, const SteppedGroups& groups) {
    const int32_t direction = span.pixelStep;
    for (int32_t* column : {&span.xLong, &span.xShort, &span.xLower}) *column *= direction;
    for (int32_t* steps : {span.longStep, span.shortStep, span.lowerStep}) steps[0] *= direction, steps[1] *= direction;
    forEachGroup(span, groups, [&](auto& group) { deriveXSteps(group, direction); });
    span.ditherBase = (direction > 0 ? __glDitherRowsForward : __glDitherRowsBackward).data();
}

void drawRow(GlSpan& span, const SteppedGroups& groups) {
    int32_t remaining = span.xShort - span.xLong;
    if (remaining <= 0) return;

    // Chunks start 32 columns apart, and so at the same place in the dither pattern.
    const uint32_t* const ditherRow = span.ditherBase + (span.y & 3) * kDitherRowWords + (span.xLong & 3);
    span.x = span.xLong;
    forEachGroup(span, groups, [](auto& group) { group.current = group.edge; });
    for (;;) {
        span.ditherRow = ditherRow;
        span.context->procs.spanletHead(__glSpanChunkMasks[std::min(remaining, kChunkPixels)], &span);
        remaining -= kChunkPixels;
        if (remaining <= 0) return;
        span.x += kChunkPixels;
        forEachGroup(span, groups, [](auto& group) { group.current += group.chunkStep; });
    }
}

// 1 when the fraction carries or borrows, so that the edge takes its big step.
uint32_t stepFraction(uint32_t& fraction, int32_t step) {
    const uint32_t sum = fraction + step;
    fraction = sum & 0x7FFFFFFF;
    return sum >> 31;
}

void drawHalf(GlSpan& span, const SteppedGroups& groups) {
    for (span.y = span.yStart; span.y < span.yEnd; ++span.y) {
        drawRow(span, groups);
        const uint32_t big = stepFraction(span.longFrac, span.longFracStep);
        span.xLong += span.longStep[big];
        forEachGroup(span, groups, [&](auto& group) { group.edge += group.rowStep[big]; });
        span.xShort += span.shortStep[stepFraction(span.shortFrac, span.shortFracStep)];
    }
}

void beginBottomHalf(GlSpan& span) {
    span.yStart = span.yEnd;
    span.yEnd = span.yBottom;
    span.xShort = span.xLower;
    std::copy_n(span.lowerStep, 2, span.shortStep);
    span.shortFrac = span.lowerFrac;
    span.shortFracStep = span.lowerFracStep;
}

}  // namespace

void walkTriangle(GlSpan& span, const SteppedGroups& groups) {
    turnToWalkDirection(span, groups);
    drawHalf(span, groups);
    beginBottomHalf(span);
    drawHalf(span, groups);
}

}  // namespace sarne
