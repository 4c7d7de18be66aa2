// The choosers of the point, line and triangle render procedures on the software road, and the trampolines that make
// the processor wait for the chip when the kind of primitive changes.
#include "core/choosers.h"
#include "geometry/assembly.h"
#include "geometry/feedback.h"
#include "geometry/selection.h"
#include "raster/line.h"
#include "raster/point.h"
#include "raster/triangle.h"
#include "spanlets/chooser.h"

namespace sarne {
namespace {

// The kinds may be on different roads, so the chip must finish first. Afterwards the caller takes its own trampoline
// out again: a run of one kind pays only once.
void changeKind(GlContext* ctx) {
    GlProcs& procs = ctx->procs;
    procs.flushHw(ctx);
    // All three kinds get their trampolines back. For triangle, triangle, line, triangle this
    // means three flushes: the second triangle goes straight to its procedure, but the line rearms
    // the triangle trampoline and the last triangle pays again.
    procs.renderPoint = procs.pointFirst;
    procs.renderLine = procs.lineFirst;
    procs.renderTriangle = procs.triangleFirst;
}

bool completesVertices(const GlContext* ctx) { return ctx->assembly.provokingNeeds[kFaceFront] != 0; }

GlPointProc pointRasteriser(const GlContext* ctx) {
    // Smoothing is tested before the size, so an antialiased point never reaches the choice by
    // aliasedSize.
    if (ctx->state.enabled(kEnablePointSmooth)) {
        return ctx->format.rgbaMode ? __glDrawPointSmoothRgba : __glDrawPointSmoothIndex;
    }
    if (ctx->state.point.aliasedSize != 1) return __glDrawPointWide;
    return ctx->span.rasterFlags & kRasterTexture ? __glDrawPointSize1Textured : __glDrawPointSize1;
}

GlPointProc choosePointRender(GlContext* ctx) {
    // Feedback and selection produce no fragments, so they return before any rasteriser or fog
    // wrapper is chosen.
    if (ctx->renderMode == GL_FEEDBACK) return __glFeedbackPoint;
    if (ctx->renderMode == GL_SELECT) return __glSelectPoint;
    if (!needsFlatFog(ctx->span.rasterFlags)) return pointRasteriser(ctx);
    // The real rasteriser is kept here because the fog procedure takes its place in the render
    // slot.
    ctx->procs.renderPointSaved = pointRasteriser(ctx);
    return __glDrawPointFogged;
}

GlLineProc chooseLineRender(GlContext* ctx) {
    if (ctx->renderMode == GL_FEEDBACK) return __glFeedbackLine;
    if (ctx->renderMode == GL_SELECT) return __glSelectLine;
    // Both returns below end in the same segment procedure; what differs from state to state is
    // the stage lists built here.
    chooseLineStages(ctx);
    if (!needsFlatFog(ctx->span.rasterFlags)) return __glDrawLineSegment;
    ctx->procs.renderLineSaved = __glDrawLineSegment;
    return __glDrawLineSegmentFogged;
}

GlTriangleProc chooseTriangleRender(GlContext* ctx) {
    // Cleared first, so that culled, feedback and selection triangles leave no fill procedure from
    // an earlier state behind.
    ctx->procs.fillTriangle = nullptr;
    // Comes before the render modes because culled triangles yield neither feedback nor selection
    // hits.
    if (cullsEveryTriangle(ctx)) return __glIgnoreTriangle;
    if (ctx->renderMode == GL_FEEDBACK) return __glFeedbackTriangle;
    if (ctx->renderMode == GL_SELECT) return __glSelectTriangle;
    // On success the fast chooser has put its procedure into renderTriangle itself. It is returned
    // so that the caller can move it to triangleSecond and set the trampoline in its place.
    if (ctx->hw.softwareSpans != kSpansGeneric && __glChooseFastTriangleProcs(ctx)) return ctx->procs.renderTriangle;
    const bool antialiased = ctx->state.enabled(kEnablePolygonSmooth);
    installTriangleFill(ctx, antialiased ? __glScanConvertTriangleCoverage : __glScanConvertTriangle);
    return triangleRenderProc(ctx);
}

}  // namespace

void __glSwitchToPointRender(GlContext* ctx, GlVertex* v) {
    changeKind(ctx);
    // Has to follow changeKind, which has just put the trampoline back into this slot. In the
    // other order every point would flush.
    ctx->procs.renderPoint = ctx->procs.pointSecond;
    ctx->procs.renderPoint(ctx, v);
}

void __glSwitchToLineRender(GlContext* ctx, GlVertex* a, GlVertex* b) {
    changeKind(ctx);
    ctx->procs.renderLine = ctx->procs.lineSecond;
    ctx->procs.renderLine(ctx, a, b);
}

void __glSwitchToTriangleRender(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c) {
    changeKind(ctx);
    ctx->procs.renderTriangle = ctx->procs.triangleSecond;
    ctx->procs.renderTriangle(ctx, a, b, c);
}

void installLineRender(GlContext* ctx, GlLineProc render) {
    ctx->procs.lineSecond = render;
    // Both slots get the trampoline, so the first line after a new choice waits for the chip even
    // if lines were drawn last.
    ctx->procs.renderLine = ctx->procs.lineFirst = __glSwitchToLineRender;
}

void installTriangleRender(GlContext* ctx, GlTriangleProc render) {
    // `render` may be the old value of renderTriangle, which is saved here before the next line
    // overwrites it.
    ctx->procs.triangleSecond = render;
    ctx->procs.renderTriangle = ctx->procs.triangleFirst = __glSwitchToTriangleRender;
}

void installTriangleFill(GlContext* ctx, GlFillTriangleProc fill) {
    // Set with or without fog, so the plain fill can be found here even when the flat fog
    // procedure stands in fillTriangle.
    ctx->procs.fillTriangleSaved = fill;
    ctx->procs.fillTriangle = needsFlatFog(ctx->span.rasterFlags) ? __glScanConvertFlatFogTriangle : fill;
}

void installPolygonAssembly(GlContext* ctx) {
    GlProcs& procs = ctx->procs;
    procs.fanVertex = __glTakeTriFanVertexN;
    procs.stripEvenVertex = __glTakeTriStripVertexEven;
    procs.stripOddVertex = __glTakeTriStripVertexOdd;
    procs.trianglesThirdVertex = __glTakeTrianglesVertex3;
    procs.quadStripEvenVertex = __glTakeQuadStripVertexEven;
    procs.quadsFourthVertex = __glTakeQuadsVertex4;
    procs.polygonVertex = __glTakePolygonVertex;
    procs.polygonEnd = __glClosePolygon;
}

void deriveFacingAndCulling(GlContext* ctx) {
    const GlPolygonState& polygon = ctx->state.polygon;
    GlSpanState& span = ctx->span;
    // GL_FRONT_AND_BACK comes out as the back face too, but chooseTriangleRender then ignores
    // every triangle anyway.
    const int culled = polygon.cullFace == GL_FRONT ? kFaceFront : kFaceBack;
    span.cullFace = ctx->state.enabled(kEnableCullFace) ? culled : kFaceNone;

    // A counter-clockwise triangle has a positive area, unless the rows run top-down and mirror it.
    const bool positiveIsFront = (polygon.frontFace == GL_CCW) != ctx->yInverted;
    // Index 1 is for a positive area, index 0 for a negative one. With GL_CCW and rows running
    // bottom-up, index 1 is the front; with yInverted set it becomes the back.
    span.faceOfArea[0] = positiveIsFront ? kFaceBack : kFaceFront;
    span.faceOfArea[1] = positiveIsFront ? kFaceFront : kFaceBack;

    span.polygonMode[kFaceFront] = polygon.frontMode & kPolygonModeBits;
    span.polygonMode[kFaceBack] = polygon.backMode & kPolygonModeBits;
}

bool cullsEveryTriangle(const GlContext* ctx) {
    return ctx->state.enabled(kEnableCullFace) && ctx->state.polygon.cullFace == GL_FRONT_AND_BACK;
}

bool fillsBothFaces(const GlContext* ctx) {
    return ctx->state.polygon.frontMode == GL_FILL && ctx->state.polygon.backMode == GL_FILL;
}

GlTriangleProc triangleRenderProc(const GlContext* ctx) {
    // One face that is not filled is enough to send all triangles through the procedure that looks
    // at the polygon mode.
    if (!fillsBothFaces(ctx)) return __glDrawTriangleByPolygonMode;
    return ctx->span.rasterFlags & kRasterSmooth ? __glDrawFilledTriangleSmooth : __glDrawFilledTriangleFlat;
}

void __glChoosePointProcs(GlContext* ctx) {
    GlProcs& procs = ctx->procs;
    procs.pointVertex = completesVertices(ctx) ? __glTakePointVertexComplete : __glTakePointVertex;
    procs.polygonModePoint = __glDrawTriangleCorners;
    procs.pointSecond = choosePointRender(ctx);
    // The chosen procedure waits in pointSecond until the trampoline has run once.
    procs.renderPoint = procs.pointFirst = __glSwitchToPointRender;
}

void __glChooseLineProcs(GlContext* ctx) {
    GlProcs& procs = ctx->procs;
    procs.lineStripVertex = completesVertices(ctx) ? __glTakeLineStripVertexComplete : __glTakeLineStripVertex;
    procs.lineSecondVertex = __glTakeLinesVertex2;
    procs.lineLoopSecondVertex = __glTakeLineLoopVertex2;
    procs.lineLoopEnd = __glCloseLineLoop;
    procs.polygonModeLine = __glDrawTriangleOutline;
    installLineRender(ctx, chooseLineRender(ctx));
}

void __glChooseTriangleProcs(GlContext* ctx) {
    installPolygonAssembly(ctx);
    deriveFacingAndCulling(ctx);
    // Reset before the triangle choice, so that no value from an earlier state survives it.
    ctx->span.fillLacksOffset = false;
    // The argument is evaluated first, so the choice is complete before the trampoline goes in. It
    // also relies on the facing and culling derived above being in place for drawing.
    installTriangleRender(ctx, chooseTriangleRender(ctx));
}

}  // namespace sarne
