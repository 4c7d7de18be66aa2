// The stencil and depth stages of a span, with and without polygon offset.
#include "raster/buffer_stages.h"
#include "raster/depth.h"
#include "raster/span_stages.h"
#include "raster/wide_depth.h"

namespace sarne {
namespace {

RowWalker stencilOf(const GlContext* ctx) {
    return {ctx->span.stencilAddress, ctx->stencilBuffer.head.surface->bytesPerPixel};
}

RowWalker depthOf(const GlContext* ctx) {
    return {ctx->span.depthAddress, ctx->depthBuffer.head.surface->bytesPerPixel};
}

// Depth that changes by a fixed step from pixel to pixel. It is stepped in full and only then shifted into an element.
class LinearDepth {
public:
    explicit LinearDepth(const GlContext* ctx)
        : LinearDepth(ctx, ctx->span.z, ctx->span.zDx, ctx->procs.depthCompare) {}

    LinearDepth(const GlContext* ctx, GlWideDepth z, GlWideDepth step, GlDepthCompareProc compare)
        : z_(z),
          step_(step),
          compare_(compare),
          maxDepth_(ctx->depthBuffer.maxDepth),
          encoding_(ctx->depthBuffer.encoding) {}

    bool passes(uintptr_t element) const {
        return compare_(encoding_->encode(saturateDepth(z_, maxDepth_)), reinterpret_cast<void*>(element));
    }
    void step() { z_ += step_; }

private:
    GlWideDepth z_, step_;
    GlDepthCompareProc compare_;
    uint32_t maxDepth_;
    const GlDepthEncoding* encoding_;
};

// Depth in two runs, one of them held at a limit of the range.
class OffsetDepth {
public:
    OffsetDepth(int firstLength, const LinearDepth& first, const LinearDepth& second)
        : run_(firstLength > 0 ? first : second), next_(second), untilNext_(firstLength) {}

    bool passes(uintptr_t element) const { return run_.passes(element); }
    void step() {
        run_.step();
        if (--untilNext_ == 0) run_ = next_;
    }

private:
    LinearDepth run_, next_;
    int untilNext_;
};

// Nothing is less than the far limit or greater than the near one, not even what an older epoch has left behind.
LinearDepth heldAt(const GlContext* ctx, uint32_t limit) {
    const bool hopeless = ctx->depthBuffer.depthFunc == (limit == 0 ? GL_GREATER : GL_LESS);
    return {ctx, limit, 0, hopeless ? gDepthCompares[0] : ctx->procs.depthCompare};
}

LinearDepth interpolatedFrom(const GlContext* ctx, int pixel) {
    const GlSpanState& span = ctx->span;
    return {ctx, toWideDepth(span.offsetZ) + pixel * span.zDx, span.zDx, ctx->procs.depthCompare};
}

// A face parallel to the screen is 10^10 pixels and more from its limits, so the count is bounded while it is a float.
int wholePixels(float pixels, int length) {
    if (pixels >= length) return length;
    return pixels > 0 ? truncToInt(pixels) : 0;
}

OffsetDepth offsetDepthOf(const GlContext* ctx) {
    const GlSpanState& span = ctx->span;
    if (span.pixelsToLimit < span.pixelsFullRange) {
        // The span starts inside the range, or has left it already.
        const int inside = span.length - wholePixels(span.length - span.pixelsToLimit, span.length);
        return {inside, interpolatedFrom(ctx, 0), heldAt(ctx, span.clampEnd)};
    }
    const int outside = wholePixels(span.pixelsToLimit - span.pixelsFullRange + 1, span.length);
    return {outside, heldAt(ctx, span.clampStart), interpolatedFrom(ctx, outside)};
}

}  // namespace

bool __glSpanStageStencilTest(GlContext* ctx) { return testStencil<kPrimary>(ctx, stencilOf(ctx)); }
bool __glSpanStageStencilTestMasked(GlContext* ctx) { return testStencil<kMasked>(ctx, stencilOf(ctx)); }

bool __glSpanStageStencilPass(GlContext* ctx) { return passStencil<kPrimary>(ctx, stencilOf(ctx)); }
bool __glSpanStageStencilPassMasked(GlContext* ctx) { return passStencil<kMasked>(ctx, stencilOf(ctx)); }

bool __glSpanStageDepthTest(GlContext* ctx) { return testDepth<kPrimary>(ctx, LinearDepth(ctx), depthOf(ctx)); }
bool __glSpanStageDepthTestMasked(GlContext* ctx) { return testDepth<kMasked>(ctx, LinearDepth(ctx), depthOf(ctx)); }

bool __glSpanStageDepthTestStencilOps(GlContext* ctx) {
    return testDepthAndUpdateStencil<kPrimary>(ctx, LinearDepth(ctx), depthOf(ctx), stencilOf(ctx));
}

bool __glSpanStageDepthTestStencilOpsMasked(GlContext* ctx) {
    return testDepthAndUpdateStencil<kMasked>(ctx, LinearDepth(ctx), depthOf(ctx), stencilOf(ctx));
}

bool __glSpanStageDepthTestOffset(GlContext* ctx) { return testDepth<kPrimary>(ctx, offsetDepthOf(ctx), depthOf(ctx)); }

bool __glSpanStageDepthTestOffsetMasked(GlContext* ctx) {
    return testDepth<kMasked>(ctx, offsetDepthOf(ctx), depthOf(ctx));
}

bool __glSpanStageDepthTestOffsetStencilOps(GlContext* ctx) {
    return testDepthAndUpdateStencil<kPrimary>(ctx, offsetDepthOf(ctx), depthOf(ctx), stencilOf(ctx));
}

bool __glSpanStageDepthTestOffsetStencilOpsMasked(GlContext* ctx) {
    return testDepthAndUpdateStencil<kMasked>(ctx, offsetDepthOf(ctx), depthOf(ctx), stencilOf(ctx));
}

}  // namespace sarne
