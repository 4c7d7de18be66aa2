// The choice between the chip and the software road, made apart for triangles, lines and points.
#include <algorithm>

#include "chip/batches.h"
#include "chip/lines.h"
#include "chip/triangles.h"
#include "chip/validation.h"
#include "raster/triangle.h"

namespace sarne {
namespace {

// A drawable this wide or high can hold an edge that is too long for the engine's set-up.
constexpr int32_t kSplitSize = 1024;

bool hardwareRoadOpen(const GlContext* ctx) {
    const GlBufferAccess& access = ctx->bufferAccess;
    return ctx->hw.softwareSpans == kSpansHardware && ctx->renderMode == GL_RENDER && !access.bothBuffers &&
           (access.usedMask & ~access.validMask) == 0;
}

bool splitsTriangles(const GlContext* ctx) {
    return !ctx->hw.noSplit || std::max(ctx->drawableInfo.width, ctx->drawableInfo.height) >= kSplitSize;
}

// Installs the fill procedure, and the batches where the state allows them; returns the render procedure.
GlTriangleProc chooseEngineTriangles(GlContext* ctx) {
    if (!ctx->hw.deviceSetup) {
        installTriangleFill(ctx, __hwHostTriangle);
        return triangleRenderProc(ctx);
    }
    const GlRasterFlags flags = ctx->span.rasterFlags;
    const bool splits = splitsTriangles(ctx);
    installTriangleFill(ctx, splits ? __hwSplitTriangle : __hwTriangle);
    // Only this render procedure applies the polygon offset on a fill's behalf.
    if (splits || !fillsBothFaces(ctx) || (flags & kRasterPolygonOffset)) return __glDrawTriangleByPolygonMode;

    // With fog the engine shades smoothly, so a flat triangle must bring its colour at every corner, and neighbours
    // cannot share vertices.
    const bool smooth = flags & kRasterSmooth;
    if (smooth || !ctx->state.enabled(kEnableFog)) {
        installBatchRenderers(ctx, smooth, flags & (kRasterCullFace | kRasterTwoSided));
    }
    return triangleRenderProc(ctx);
}

GlLineProc engineLineProc(GlRasterFlags flags) {
    const bool slopes = flags & (kRasterColorVaries | kRasterFragmentFog);
    if (flags & kRasterDepthTest) return slopes ? __hwLineSmoothDepth : __hwLineFlatDepth;
    return slopes ? __hwLineSmooth : __hwLineFlat;
}

bool allowsLineRuns(const GlContext* ctx) {
    return !(ctx->span.rasterFlags & (kRasterFragmentFog | kRasterVertexFog | kRasterDepthTest | kRasterTexture)) &&
           !ctx->state.enabled(kEnableLighting) && ctx->state.line.aliasedWidth == 1;
}

// The engine takes a line's level of detail from the larger of its texture steps along the major axis, which overstates
// it by up to half a level on a diagonal line. Where the level matters, lines are drawn in software.
bool linesNeedTheirLevel(const GlContext* ctx) {
    const GlTextureObject* texture = ctx->textures.currentTexture;
    return (ctx->span.rasterFlags & kRasterTexture) && texture && needsLevelOfDetail(*texture);
}

// The processor draws these lines while the engine may be open for the other kinds. Batches and clears reach the engine
// without passing a kind-change trampoline, so every such line passes its own, which waits for the engine, and leaves
// it in the slot for the next line.
void softwareLineWhileOpen(GlContext* ctx, GlVertex* a, GlVertex* b) {
    __glSwitchToLineRender(ctx, a, b);
    ctx->procs.renderLine = ctx->procs.lineFirst;
}

GlPointProc enginePointProc(const GlContext* ctx) {
    const bool sized = ctx->state.point.aliasedSize != 1;
    if (ctx->span.rasterFlags & kRasterDepthTest) return sized ? __hwPointSizedDepth : __hwPointDepth;
    return sized ? __hwPointSized : __hwPoint;
}

}  // namespace

void __hwChooseTriangleProcs(GlContext* ctx) {
    std::ranges::fill(ctx->procs.hwBatch, nullptr);
    ctx->procs.hwClippedPolygon = nullptr;
    ctx->hw.trianglesInSoftware = !hardwareRoadOpen(ctx) || cullsEveryTriangle(ctx);
    if (ctx->hw.trianglesInSoftware) return __glChooseTriangleProcs(ctx);

    installPolygonAssembly(ctx);
    deriveFacingAndCulling(ctx);
    ctx->span.fillLacksOffset = true;
    installTriangleRender(ctx, chooseEngineTriangles(ctx));
}

void __hwChooseLineProcs(GlContext* ctx) {
    GlProcs& procs = ctx->procs;
    std::ranges::fill(procs.hwLine, nullptr);
    __glChooseLineProcs(ctx);
    ctx->hw.linesInSoftware = !hardwareRoadOpen(ctx) || linesNeedTheirLevel(ctx);
    if (ctx->hw.linesInSoftware) {
        if (hardwareRoadOpen(ctx)) procs.renderLine = procs.lineFirst = softwareLineWhileOpen;
        return;
    }

    installLineRender(ctx, engineLineProc(ctx->span.rasterFlags));
    if (!allowsLineRuns(ctx)) return;
    procs.hwLine[kHwLineStrip] = __hwFastLineStrip;
    procs.hwLine[kHwLineLoop] = __hwFastLineLoop;
    procs.hwLine[kHwLines] = __hwFastLines;
    procs.hwSingleLine = __hwFastLine;
}

// The engine's procedure takes the render slot without a trampoline. It takes the trampoline's slots too, which the
// other kinds' trampolines put back: otherwise a point after a line would be drawn in software, and the same frame
// drawn twice would differ where the two roads round a colour apart.
void __hwChoosePointProcs(GlContext* ctx) {
    __glChoosePointProcs(ctx);
    ctx->hw.pointsInSoftware = !hardwareRoadOpen(ctx) || ctx->state.enabled(kEnablePointSmooth);
    if (ctx->hw.pointsInSoftware) return;
    GlProcs& procs = ctx->procs;
    procs.renderPoint = procs.pointFirst = procs.pointSecond = enginePointProc(ctx);
}

}  // namespace sarne
