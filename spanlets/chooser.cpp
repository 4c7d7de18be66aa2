// The fast path's chooser. A triangle is drawn by a set-up routine and a span loop, both generated for the state; the
// loop either does all the pixel work itself or calls a chain of spanlets, which is put together here.
#include "spanlets/chooser.h"

#include <optional>

#include "codegen/codegen.h"
#include "core/choosers.h"
#include "core/command.h"
#include "geometry/polygon_clip.h"
#include "raster/triangle.h"
#include "spanlets/chain_plan.h"
#include "spanlets/stages.h"
#include "spanlets/triangle_setup.h"

namespace sarne {
namespace {

bool supportsBuffers(const GlContext* ctx) {
    // The depth layout matters only while the test is on; a 24-bit depth surface is refused with
    // it and accepted without it.
    if (ctx->span.rasterFlags & kRasterDepthTest) {
        if (!isOneOf(ctx->depthBuffer.head.surface->bitsPerPixel, 16, 32)) return false;
    }
    const GlColorBuffer& buffer = *ctx->drawBuffer;
    // The classifier also gives kSpanFormatCi8 to index buffers of 16, 24 and 32 bits, so the
    // surface's pixel size has to be checked as well.
    if (!ctx->format.rgbaMode) return buffer.spanletFormat == kSpanFormatCi8 && buffer.head.surface->bytesPerPixel == 1;
    return isOneOf(buffer.spanletFormat, kSpanFormatRgb332, kSpanFormatRgb555, kSpanFormatRgb565, kSpanFormatRgb888,
                   kSpanFormatXrgb8888);
}

// Writes each stage into the slot that the stage before it calls.
class ChainBuilder {
public:
    // The slot always points at the place where the next stage goes. Adding the clip stage writes
    // it to spanletHead and moves the slot to spanletAfterClip; a stipple stage added next lands
    // there. Stages that are left out leave no gap.
    explicit ChainBuilder(GlProcs& procs) : slot_(&procs.spanletHead) {}

    void add(GlSpanlet stage, GlSpanlet& slotAfter) {
        *slot_ = stage;
        slot_ = &slotAfter;
    }
    // The last stage calls no successor through the builder, so no slot follows it. Every path
    // through addStore must end here, or the last slot would keep a pointer from an earlier state.
    void finish(GlSpanlet stage) { *slot_ = stage; }

private:
    GlSpanlet* slot_;
};

GlSpanlet colorStage(const GlContext* ctx, const ChainPlan& plan) {
    return __glColorSpanTables[ctx->drawBuffer->spanletFormat][plan.colorStageIndex];
}

// The alpha test needs the colour early; otherwise only pixels that pass every test are coloured.
void addTests(GlContext* ctx, const ChainPlan& plan, GlSpanlet depthStage, ChainBuilder& chain) {
    // The order of the calls below is the order in which pixels are tested: clip, stipple, alpha,
    // stencil, depth. Stencil must precede depth, as GL requires, since its operation depends on
    // the outcome of both.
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
        // These three are not links of the chain. They are side slots for the stencil operations
        // of the three possible outcomes, and are set only while the stencil test is on.
        procs.spanletStencilFail = __glChooseStencilOpSpan(stencil.failOp);
        procs.spanletDepthFail = __glChooseStencilOpSpan(stencil.depthFailOp);
        procs.spanletDepthPass = __glChooseStencilOpSpan(stencil.depthPassOp);
    }
    if (depthStage) chain.add(depthStage, procs.spanletAfterDepth);
    // Follows the depth stage because the choice between the depth-fail and depth-pass operations
    // needs its result. Without a depth stage it comes straight after the stencil test.
    if (flags & kRasterStencilTest) chain.add(__glSpanletStencilDepthOp, procs.spanletAfterStencilOp);
}

void addStore(GlContext* ctx, const ChainPlan& plan, ChainBuilder& chain) {
    GlProcs& procs = ctx->procs;
    const GlRasterFlags flags = ctx->span.rasterFlags;
    const int32_t format = ctx->drawBuffer->spanletFormat;
    // Checked before every other store, so a masked buffer is not touched even when blending or
    // fog asked for a separate store. The tests added earlier still run and update depth and
    // stencil.
    if (plan.allMasked) return chain.finish(__glSpanNoop);
    if (!plan.separateStore && !plan.genericStore)
        return chain.finish(__glWriteSpanTables[format][plan.colorStageIndex]);

    // With an alpha test the colour stage is already in the chain. Adding it twice would reuse
    // spanletAfterColor, and the second link would overwrite the first and cut the alpha test out.
    if (!(flags & kRasterAlphaTest)) chain.add(colorStage(ctx, plan), procs.spanletAfterColor);
    if (flags & kRasterFragmentFog) {
        chain.add(chooseFogSpanlet(flags & kRasterRgba, ctx->state.hints.fog == GL_NICEST), procs.spanletAfterFog);
    }
    // The two-buffer stage stands in front of the real store and reaches it through spanletStore,
    // which the next line fills. planChain sets genericStore for this case, so that store is a
    // generic one.
    if (ctx->bufferAccess.bothBuffers) chain.add(__glStoreSpanTwoBuffers, procs.spanletStore);
    chain.finish(plan.genericStore ? __glGenericStoreSpans[format] : __glStoreSpanTables[format][plan.storeIndex]);
}

void installChain(GlContext* ctx, const ChainPlan& plan, GlSpanlet depthStage, const FastPathSwitches& switches) {
    ChainBuilder chain(ctx->procs);
    addTests(ctx, plan, depthStage, chain);
    addStore(ctx, plan, chain);
    // Replaces only the head, so the whole chain is skipped while the remaining slots stay filled.
    if (switches.nullSpanlets) ctx->procs.spanletHead = __glSpanNoop;
}

void installRender(GlContext* ctx, const FastPathSwitches& switches) {
    GlProcs& procs = ctx->procs;
    procs.renderTriangle = triangleRenderProc(ctx);

    // Span code knows nothing of other windows, so triangles are cut to the visible rectangles beforehand.
    if (ctx->span.rasterFlags & kRasterFrontBuffer) {
        // The clipping procedure takes the place of the real one, which is kept in
        // renderTriangleSaved.
        procs.renderTriangleSaved = std::exchange(procs.renderTriangle, __glRenderTriangleClipRects);
    }
    if (switches.nullTriangleRender) procs.renderTriangle = __glIgnoreTriangle;
}

struct GeneratedCode {
    GlSpanlet depthStage;  // null when no chain tests depth
    const void* loop;
    GlFillTriangleProc fill;
};

// Nothing is installed here, so a failure in any of the three steps leaves the procedures as they
// were. An inline loop gets no depth stage, because it does the depth test itself.
std::optional<GeneratedCode> generateCode(GlContext* ctx, const ChainPlan& plan) {
    GeneratedCode code{};
    if (plan.chain && isDepthActive(ctx)) {
        code.depthStage = __glOgGenDepthTest(ctx);
        if (!code.depthStage) return std::nullopt;
    }
    code.loop = __glOgGenSpanLoop(ctx, plan.chain);
    if (!code.loop) return std::nullopt;
    code.fill = plan.genericSetup ? __glFillTriangleGeneric : __glOgGenTriangleSetup(ctx, plan.chain);
    return code.fill ? std::optional(code) : std::nullopt;
}

}  // namespace

bool __glChooseFastTriangleProcs(GlContext* ctx) {
    const FastPathSwitches& switches = __glReadFastPathSwitches();
    if (switches.disableFastPath || !supportsBuffers(ctx)) return false;

    const GlRasterFlags flags = ctx->span.rasterFlags;
    // The plan comes before chooseTexturing, which needs to know whether alpha is wanted and may
    // clear the texture flag. Code generation comes after both, so that it sees the final flags.
    ChainPlan plan = planChain(ctx, switches);
    if (flags & kRasterTexture) plan.colorStageIndex |= chooseTexturing(ctx, plan.alphaNeeded) << kTextureCodeShift;
    const std::optional<GeneratedCode> code = generateCode(ctx, plan);
    if (!code) {
        ctx->span.rasterFlags = flags;  // the generic rasteriser's stages were chosen with the texture in
        return false;
    }

    // From here on nothing can fail, which is what lets a false result promise that no procedure
    // was replaced.
    ctx->procs.generatedSpan = code->loop;
    if (plan.chain) installChain(ctx, plan, code->depthStage, switches);
    installRender(ctx, switches);
    installTriangleFill(ctx, switches.nullTriangleFill ? noOp<GlFillTriangleProc> : code->fill);
    return true;
}

}  // namespace sarne
