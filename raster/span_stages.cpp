// The span runners, and the stages that decide by position alone which pixels of a span go on.
#include "raster/span_stages.h"

#include "raster/polygon_stipple.h"
#include "raster/stage_loops.h"

namespace sarne {
namespace {

Survivors runSpanStages(GlContext* ctx, int first, int end, Survivors survivors) {
    return runStages(ctx, ctx->procs.spanStage, ctx->procs.spanStageMasked, first, end, survivors);
}

}  // namespace

void __glRunSpanStages(GlContext* ctx) { runSpanStages(ctx, 0, ctx->procs.spanStageCount, Survivors::All); }

void __glRunSpanStagesTwoBuffers(GlContext* ctx) {
    const GlProcs& procs = ctx->procs;
    const Survivors survivors = runSpanStages(ctx, 0, procs.spanColorStart, Survivors::All);
    if (survivors == Survivors::None) return;
    storeIntoBothBuffers(ctx, [&] { runSpanStages(ctx, procs.spanColorStart, procs.spanStageCount, survivors); });
}

// The right end is cut off. The left end is only masked, so that the span's start values stay as they are.
bool __glSpanStageCropToWindow(GlContext* ctx) {
    GlSpanState& span = ctx->span;
    const GlClipBox& box = ctx->clip.box;
    span.length = std::min(span.length, box.x1 - span.x);
    const int hidden = std::max(box.x0 - span.x, 0);
    if (span.length <= hidden) {
        span.allRejected = true;
        return true;
    }
    if (hidden == 0) return false;

    uint32_t* firstLive = std::fill_n(span.mask, hidden / kPixelsPerMaskWord, 0);
    std::fill(firstLive, span.mask + maskWordCount(span), ~0u);
    *firstLive >>= hidden % kPixelsPerMaskWord;
    return true;
}

// The pattern repeats every 32 pixels, so one word serves the whole span.
bool __glSpanStagePolygonStipple(GlContext* ctx) {
    GlSpanState& span = ctx->span;
    const uint32_t pattern = polygonStippleAt(ctx, span.x, span.y);
    span.allRejected = pattern == 0;
    std::fill_n(span.mask, maskWordCount(span), pattern);
    return true;
}

bool __glSpanStagePolygonStippleMasked(GlContext* ctx) {
    GlSpanState& span = ctx->span;
    const uint32_t pattern = polygonStippleAt(ctx, span.x, span.y);
    span.allRejected = pattern == 0;
    std::for_each_n(span.mask, maskWordCount(span), [=](uint32_t& word) { word &= pattern; });
    return span.allRejected;
}

}  // namespace sarne
