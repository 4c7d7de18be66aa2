// The choosers for the generic rasteriser's fragments: the stage lists of spans and lines, fog and the depth test.
#include "core/choosers.h"
#include "core/default_procs.h"
#include "raster/depth.h"
#include "raster/fog.h"
#include "raster/line_stages.h"
#include "raster/span_stages.h"

namespace sarne {
namespace {

// A stage in its two forms. One that always comes first has no masked form.
struct Stage {
    GlStageProc primary;
    GlStageProc masked;
};

#define TWIN_STAGES(name) \
    Stage { name, name##Masked }

struct StageList {
    GlStageProc* primary;
    GlStageProc* masked;
    int count = 0;

    void add(Stage stage) {
        primary[count] = stage.primary;
        masked[count++] = stage.masked;
    }
};

// The stages that spans and lines do differently: those that walk the stencil and depth buffers, and texturing, whose
// level of detail a span takes from its triangle and a line from its length.
struct OwnStages {
    Stage stencil;
    Stage stencilPass;  // the depth-pass operation, without a depth test
    Stage depth;
    Stage depthWithStencilOps;
    Stage texture;
};

constexpr OwnStages kSpanStages = {TWIN_STAGES(__glSpanStageStencilTest), TWIN_STAGES(__glSpanStageStencilPass),
                                   TWIN_STAGES(__glSpanStageDepthTest), TWIN_STAGES(__glSpanStageDepthTestStencilOps),
                                   TWIN_STAGES(__glSpanStageTexture)};
constexpr OwnStages kOffsetSpanStages = {kSpanStages.stencil, kSpanStages.stencilPass,
                                         TWIN_STAGES(__glSpanStageDepthTestOffset),
                                         TWIN_STAGES(__glSpanStageDepthTestOffsetStencilOps), kSpanStages.texture};
constexpr OwnStages kLineStages = {TWIN_STAGES(__glLineStageStencilTest), TWIN_STAGES(__glLineStageStencilPass),
                                   TWIN_STAGES(__glLineStageDepthTest), TWIN_STAGES(__glLineStageDepthTestStencilOps),
                                   TWIN_STAGES(__glLineStageTexture)};

// With a stencil test even failing fragments leave a trace.
bool noFragmentHasEffect(const GlContext* ctx) {
    return (ctx->span.rasterFlags & (kRasterDepthTest | kRasterStencilTest)) == kRasterDepthTest &&
           ctx->depthBuffer.depthFunc == GL_NEVER;
}

void addBufferTests(StageList& stages, GlRasterFlags flags, const OwnStages& tests) {
    if (flags & kRasterStencilTest) {
        stages.add(tests.stencil);
        stages.add(flags & kRasterDepthTest ? tests.depthWithStencilOps : tests.stencilPass);
    } else if (flags & kRasterDepthTest) {
        stages.add(tests.depth);
    }
}

GlStageProc shadeStage(GlRasterFlags flags) {
    const bool varies = flags & kRasterColorVaries;
    if (flags & kRasterRgba) return varies ? __glSpanStageShadeRgbaSmooth : __glSpanStageShadeRgbaFlat;
    return varies ? __glSpanStageShadeIndexSmooth : __glSpanStageShadeIndexFlat;
}

// Stencil and depth come first, so that hidden pixels are never textured, unless the alpha test needs the colours to
// decide which fragments reach them.
void addTestsAndColor(const GlContext* ctx, StageList& stages, const OwnStages& own) {
    const GlRasterFlags flags = ctx->span.rasterFlags;
    if (!(flags & kRasterAlphaTest)) addBufferTests(stages, flags, own);
    stages.add({shadeStage(flags), shadeStage(flags)});
    if (flags & kRasterTexture) stages.add(own.texture);
    if (flags & kRasterFragmentFog) {
        const bool exact = ctx->state.hints.fog == GL_NICEST;
        stages.add(exact ? TWIN_STAGES(__glSpanStageFogExact) : TWIN_STAGES(__glSpanStageFogFactor));
    }
    if (flags & kRasterAlphaTest) {
        stages.add(TWIN_STAGES(__glSpanStageAlphaTest));
        addBufferTests(stages, flags, own);
    }
}

Stage lineStoreStage(const GlContext* ctx) {
    const GlRasterFlags flags = ctx->span.rasterFlags;
    const GlColorBuffer& buffer = *ctx->drawBuffer;
    const bool overwrites = !buffer.genericColorStages && buffer.keepMask == 0 &&
                            !(flags & (kRasterFrontBuffer | kRasterBlend | kRasterLogicOp));
    const bool rgba = flags & kRasterRgba;
    if (!overwrites || buffer.head.surface->bytesPerPixel != (rgba ? 2 : 1)) {
        return TWIN_STAGES(__glLineStageStoreGeneric);
    }
    const bool varies = flags & (kRasterFragmentFog | kRasterTexture | kRasterColorVaries);
    if (flags & kRasterDither) {
        if (rgba) return TWIN_STAGES(__glLineStageStore16Dither);
        return varies ? TWIN_STAGES(__glLineStageStoreIndex8Dither) : TWIN_STAGES(__glLineStageStoreIndex8FlatDither);
    }
    if (rgba) return varies ? TWIN_STAGES(__glLineStageStore16) : TWIN_STAGES(__glLineStageStore16Flat);
    return varies ? TWIN_STAGES(__glLineStageStoreIndex8) : TWIN_STAGES(__glLineStageStoreIndex8Flat);
}

void setLineHook(GlProcs& procs, LineHookIndex hook, GlContextProc primary, GlContextProc masked) {
    procs.lineHook[hook] = primary;
    procs.lineHook[hook + 1] = masked;
}

}  // namespace

void __glChooseSpanProcs(GlContext* ctx) {
    GlProcs& procs = ctx->procs;
    if (noFragmentHasEffect(ctx)) {
        procs.runSpan = __glNoOpProc;
        return;
    }
    const GlRasterFlags flags = ctx->span.rasterFlags;
    StageList stages{procs.spanStage, procs.spanStageMasked};
    // Even with the viewport inside the window: rounding can carry an edge one pixel beyond it.
    stages.add({__glSpanStageCropToWindow, nullptr});
    if (flags & kRasterPolygonStipple) stages.add(TWIN_STAGES(__glSpanStagePolygonStipple));
    addTestsAndColor(ctx, stages, flags & kRasterPolygonOffset ? kOffsetSpanStages : kSpanStages);
    const int storeStart = stages.count;
    stages.add({ctx->drawBuffer->storeSpan, ctx->drawBuffer->storeSpanMasked});

    const bool twoBuffers = ctx->bufferAccess.bothBuffers;
    procs.spanStageCount = stages.count;
    procs.spanColorStart = twoBuffers ? storeStart : stages.count;
    procs.runSpan = twoBuffers ? __glRunSpanStagesTwoBuffers : __glRunSpanStages;
}

// The list has three sections: what runs once for the line, once for each row of a wide line, and once for each
// colour buffer. A section that is not repeated joins the one before it.
void chooseLineStages(GlContext* ctx) {
    GlProcs& procs = ctx->procs;
    if (noFragmentHasEffect(ctx)) {
        procs.runLine = __glNoOpProc;
        return;
    }
    StageList stages{procs.lineStage, procs.lineStageMasked};
    if (ctx->span.rasterFlags & kRasterLineStipple) stages.add({__glLineStageStipple, nullptr});
    const int repeatStart = stages.count;
    stages.add(TWIN_STAGES(__glLineStageCropToWindow));
    addTestsAndColor(ctx, stages, kLineStages);
    const int storeStart = stages.count;
    stages.add(lineStoreStage(ctx));

    const bool wide = ctx->state.line.aliasedWidth > 1;
    const bool twoBuffers = ctx->bufferAccess.bothBuffers;
    int32_t* sections = procs.lineStageIndexes;
    sections[kLineStageCount] = stages.count;
    sections[kLineStoreStart] = twoBuffers ? storeStart : stages.count;
    sections[kLineRepeatStart] = wide ? repeatStart : sections[kLineStoreStart];

    if (wide) setLineHook(procs, kLineHookOuter, __glLineStageWiden, __glLineStageWidenMasked);
    const LineHookIndex storeHook = wide ? kLineHookInner : kLineHookOuter;
    if (twoBuffers) {
        setLineHook(procs, storeHook, __glLineStageStoreBothBuffers, __glLineStageStoreBothBuffersMasked);
    } else {
        setLineHook(procs, storeHook, __glNoOpProc, __glNoOpProc);
    }
    constexpr int kFewestStages = 3;  // crop, shade, store
    procs.runLine = !wide && !twoBuffers && stages.count == kFewestStages ? __glRunLineStagesShort : __glRunLineStages;
}

void __glChooseFogProcs(GlContext* ctx) {
    GlProcs& procs = ctx->procs;
    const GlState& state = ctx->state;
    const bool fog = state.enabled(kEnableFog);
    const auto factor = state.fog.mode == GL_LINEAR ? __glComputeVertexFogFactorLinear : __glComputeVertexFogFactor;
    procs.fogVertex = fog && state.hints.fog != GL_NICEST ? factor : nullptr;
    procs.fogFragment = fog ? __glComputeFragmentFog : nullptr;
    procs.fogColor = fog ? __glComputeFoggedColor : nullptr;
}

int __glChooseDepthTestProc(GlContext* ctx) {
    if (!(ctx->span.rasterFlags & kRasterDepthTest)) return 0;
    GlDepthBuffer& buffer = ctx->depthBuffer;
    __glFlipDepthRange(&buffer);
    const int index = buffer.depthFunc - GL_NEVER + (ctx->state.depth.writeMask ? 0 : kDepthTestNoWrite) +
                      (buffer.head.surface->bitsPerPixel > 16 ? kDepthTestWide : 0);
    buffer.chooseFragmentTest(ctx, &buffer, index);
    ctx->procs.depthCompare = gDepthCompares[index];
    return index;
}

}  // namespace sarne
