// The fast path's chooser. A triangle is drawn by a set-up routine and a span loop, both generated for the state; the
// loop either does all the pixel work itself or calls a chain of spanlets, which is put together here.
#include "spanlets/chooser.h"

#include "codegen/codegen.h"
#include "core/command.h"
#include "geometry/polygon_clip.h"
#include "raster/triangle.h"
#include "spanlets/chain_plan.h"
#include "spanlets/stages.h"
#include "spanlets/triangle_setup.h"

namespace sarne {
namespace {

bool supportsBuffers(const GlContext* ctx) {
    if (ctx->span.rasterFlags & kRasterDepthTest) {
        if (!isOneOf(ctx->depthBuffer.head.surface->bitsPerPixel, 16, 32)) return false;
    }
    const GlColorBuffer& buffer = *ctx->drawBuffer;
    if (!ctx->format.rgbaMode) return buffer.spanletFormat == kSpanFormatCi8 && buffer.head.surface->bytesPerPixel == 1;
    return isOneOf(buffer.spanletFormat, kSpanFormatRgb332, kSpanFormatRgb555, kSpanFormatRgb565, kSpanFormatRgb888,
                   kSpanFormatXrgb8888);
}

// Writes each stage into the slot that the stage before it calls.
class ChainBuilder {
public:
    explicit ChainBuilder(GlProcs& procs) : slot_(&procs.spanletHead) {}

    void add(GlSpanlet stage, GlSpanlet& slotAfter) {
        *slot_ = stage;
        slot_ = &slotAfter;
    }
    void finish(GlSpanlet stage) { *slot_ = stage; }

private:
    GlSpanlet* slot_;
};

GlSpanlet colorStage(const GlContext* ctx, const ChainPlan& plan) {
    return __glColorSpanTables[ctx->drawBuffer->spanletFormat][plan.colorStageIndex];
}

// The alpha test needs the colour early; otherwise only pixels that pass every test are coloured.
void addTests(GlContext* ctx, const ChainPlan& plan, GlSpanlet depthStage, ChainBuilder& chain) {
    GlProcs& procs = ctx->procs;
    const GlRasterFlags flags = ctx->span.rasterFlags;
    if (!ctx->viewportInsideWindow) chain.add(__glSpanletClip, procs.spanletAfterClip);
    if (flags & kRasterPolygonStipple) chain.add(__glSpanletStipple, procs.spanletAfterStipple);
    if (flags & kRasterAlphaTest) {
        chain.add(colorStage(ctx, plan), procs.spanletAfterColor);
        chain.add(__glSpanletAlphaTest, procs.spanletAfterAlpha);
    }
    if (flags & kRasterStencilTest) {
        const GlStencilState& stencil = ctx->state.stencil;
        chain.add(__glSpanletStencilTest, procs.spanletAfterStencil);
        procs.spanletStencilFail = __glChooseStencilOpSpan(stencil.failOp);
        procs.spanletDepthFail = __glChooseStencilOpSpan(stencil.depthFailOp);
        procs.spanletDepthPass = __glChooseStencilOpSpan(stencil.depthPassOp);
    }
    if (depthStage) chain.add(depthStage, procs.spanletAfterDepth);
    if (flags & kRasterStencilTest) chain.add(__glSpanletStencilDepthOp, procs.spanletAfterStencilOp);
}

void addStore(GlContext* ctx, const ChainPlan& plan, ChainBuilder& chain) {
    GlProcs& procs = ctx->procs;
    const GlRasterFlags flags = ctx->span.rasterFlags;
    const int32_t format = ctx->drawBuffer->spanletFormat;
    if (plan.allMasked) return chain.finish(__glSpanNoop);
    if (!plan.separateStore && !plan.genericStore)
        return chain.finish(__glWriteSpanTables[format][plan.colorStageIndex]);

    if (!(flags & kRasterAlphaTest)) chain.add(colorStage(ctx, plan), procs.spanletAfterColor);
    if (flags & kRasterFragmentFog) {
        chain.add(chooseFogSpanlet(flags & kRasterRgba, ctx->state.hints.fog == GL_NICEST), procs.spanletAfterFog);
    }
    if (ctx->bufferAccess.bothBuffers) chain.add(__glStoreSpanTwoBuffers, procs.spanletStore);
    chain.finish(plan.genericStore ? __glGenericStoreSpans[format] : __glStoreSpanTables[format][plan.storeIndex]);
}

void installChain(GlContext* ctx, const ChainPlan& plan, GlSpanlet depthStage, const FastPathSwitches& switches) {
    ChainBuilder chain(ctx->procs);
    addTests(ctx, plan, depthStage, chain);
    addStore(ctx, plan, chain);
    if (switches.nullSpanlets) ctx->procs.spanletHead = __glSpanNoop;
}

void installRender(GlContext* ctx, const FastPathSwitches& switches) {
    GlProcs& procs = ctx->procs;
    const GlRasterFlags flags = ctx->span.rasterFlags;
    const GlPolygonState& polygon = ctx->state.polygon;
    if (polygon.frontMode != GL_FILL || polygon.backMode != GL_FILL) {
        procs.renderTriangle = __glDrawTriangleByPolygonMode;
    } else {
        procs.renderTriangle = flags & kRasterSmooth ? __glDrawFilledTriangleSmooth : __glDrawFilledTriangleFlat;
    }

    // Span code knows nothing of other windows, so triangles are cut to the visible rectangles beforehand.
    if (flags & kRasterFrontBuffer) {
        procs.renderTriangleSaved = std::exchange(procs.renderTriangle, __glRenderTriangleClipRects);
    }
    if (switches.nullTriangleRender) procs.renderTriangle = __glIgnoreTriangle;
}

void installFill(GlContext* ctx, GlFillTriangleProc fill, const FastPathSwitches& switches) {
    GlProcs& procs = ctx->procs;
    procs.fillTriangle = switches.nullTriangleFill ? noOp<GlFillTriangleProc> : fill;
    if (needsFlatFog(ctx->span.rasterFlags)) {
        procs.fillTriangleSaved = std::exchange(procs.fillTriangle, __glScanConvertFlatFogTriangle);
    }
}

}  // namespace

bool __glChooseFastTriangleProcs(GlContext* ctx) {
    const FastPathSwitches& switches = __glReadFastPathSwitches();
    if (switches.disableFastPath || !supportsBuffers(ctx)) return false;

    // A generator that runs out of memory leaves the triangles to the generic rasteriser, so all the code is generated
    // before the first triangle procedure is replaced.
    ChainPlan plan = planChain(ctx, switches);
    GlSpanlet depthStage = nullptr;
    if (plan.chain && isDepthActive(ctx)) {
        depthStage = __glOgGenDepthTest(ctx);
        if (!depthStage) return false;
    }
    if (ctx->span.rasterFlags & kRasterTexture) {
        plan.colorStageIndex |= chooseTexturing(ctx, plan.alphaNeeded) << kTextureCodeShift;
    }
    const void* loop = __glOgGenSpanLoop(ctx, plan.chain);
    if (!loop) return false;
    const GlFillTriangleProc fill =
        plan.genericSetup ? __glFillTriangleGeneric : __glOgGenTriangleSetup(ctx, plan.chain);
    if (!fill) return false;

    ctx->procs.generatedSpan = loop;
    if (plan.chain) installChain(ctx, plan, depthStage, switches);
    installRender(ctx, switches);
    installFill(ctx, fill, switches);
    return true;
}

}  // namespace sarne
