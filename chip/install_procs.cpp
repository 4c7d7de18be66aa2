// The first binding's installations.
#include "chip/install_procs.h"

#include "chip/direct_pixels.h"
#include "chip/engine.h"
#include "chip/make_current.h"
#include "chip/validation.h"
#include "chip/window_changes.h"
#include "core/default_procs.h"
#include "geometry/assembly.h"
#include "geometry/bitmap.h"
#include "geometry/eval_point.h"
#include "geometry/matrix_math.h"
#include "geometry/matrix_state.h"
#include "geometry/polygon_clip.h"
#include "geometry/polygon_stipple.h"
#include "geometry/rect.h"
#include "geometry/viewport.h"
#include "pixel/pixel_procs.h"
#include "raster/accum.h"
#include "raster/color.h"
#include "raster/depth.h"
#include "raster/stencil.h"

namespace sarne {
namespace {

// The viewport scales z even where there is no depth buffer.
constexpr uint32_t kMaxDepthWithoutBuffer = 0x7FFFFF80;

// Gives the colour set-up a name beside the depth one, so that __hwSetupBuffers chooses between
// two functions of one type.
constexpr auto __hwSetupColorBuffer = __glSetupRgbaColorBuffer;

// Picks the routine by the depth of the format: 16 bits or fewer take the 16-bit one, and anything
// deeper, such as 24, takes the 32-bit one.
void __hwSetupDepthBuffer(GlDepthBuffer* buffer, GlContext* ctx) {
    (ctx->format.depthBits <= 16 ? __glSetupDepthBuffer16 : __glSetupDepthBuffer32)(buffer, ctx);
}

// These slots get the same generic routines for a window and for a bitmap, since __hwInstallProcs
// calls this without looking at the drawable.
void installMatrixProcs(GlProcs& procs) {
    procs.copyMatrix = __glDuplicateMatrix;
    procs.invertMatrix = __glInvertMatrix;
    procs.identityMatrix = __glMakeIdentityMatrix;
    procs.multiplyMatrix = __glMultiplyMatrices;
    procs.pushMatrix = __glPushModelviewMatrix;
    procs.popMatrix = __glPopModelviewMatrix;
    procs.loadIdentity = __glLoadModelviewIdentity;
    procs.refreshModelviewInverse = __glRefreshModelviewInverse;
    procs.normalize = __glNormalizeVector3;
}

// The begin table is indexed by the GL primitive constants themselves, which run from GL_POINTS =
// 0 to GL_POLYGON = 9, so it needs ten entries and each mode finds its starter without a switch.
void installPrimitiveProcs(GlProcs& procs) {
    procs.begin[GL_POINTS] = __glStartPoints;
    procs.begin[GL_LINES] = __glStartLines;
    procs.begin[GL_LINE_LOOP] = __glStartLineLoop;
    procs.begin[GL_LINE_STRIP] = __glStartLineStrip;
    procs.begin[GL_TRIANGLES] = __glStartTriangles;
    procs.begin[GL_TRIANGLE_STRIP] = __glStartTriStrip;
    procs.begin[GL_TRIANGLE_FAN] = __glStartTriFan;
    procs.begin[GL_QUADS] = __glStartQuads;
    procs.begin[GL_QUAD_STRIP] = __glStartQuadStrip;
    procs.begin[GL_POLYGON] = __glStartPolygon;
    // A procedure that does nothing, not an empty slot, so a vertex that arrives before any begin
    // still has something to call.
    procs.vertex = __glNoOpVertexProc;
    procs.end = __glResetPrimitiveProcs;
    procs.evalCoord1 = __glEvaluateCoord1;
    procs.evalCoord2 = __glEvaluateCoord2;
    procs.clipPolygon = __glClipPolygonRun;
    procs.drawRect = __glDrawRect;
    procs.bitmap = __glDrawBitmap;
    procs.packStipple = __glPackPolygonStipple;
}

// Over the generic ones; the other choosers have nothing to do with the chip.
void installChipValidation(GlProcs& procs) {
    procs.flushHw = __hwFlushAndIdle;
    procs.validate = __hwValidate;
    procs.derive = __hwCheckHardwareSupport;
    procs.choose = __hwChoose;
    procs.computeHwBlend = __hwComputeBlendWord;
    procs.chooseTexture = __hwChooseTextureProcs;
    procs.chooseFog = __hwComputeFogColor;
    procs.chooseDepthTest = __hwChooseDepthTestProc;
    procs.choosePoint = __hwChoosePointProcs;
    procs.chooseLine = __hwChooseLineProcs;
    procs.chooseTriangle = __hwChooseTriangleProcs;
    procs.chooseBitmap = __hwChooseBitmapProc;
    procs.choosePixel = __hwChooseDrawPixelsProc;
    procs.chooseBuffers = __hwChooseBufferProcs;
    procs.chooseArrays = __hwChooseArrayProcs;
    procs.chooseVertexCache = __hwChooseVertexCacheProcs;
}

// The generic choosers do not know of the chip's slots, which an earlier binding to a window may have filled.
void leaveHardwareRoad(GlContext* ctx) {
    GlProcs& procs = ctx->procs;
    // With this value wantsEngine() answers false, so a drawing lock waits for the engine to be
    // idle and leaves it closed while the processor draws.
    ctx->hw.softwareSpans = kSpansSoftware;
    // Null marks a slot as having no chip routine; a leftover pointer would still lead to the
    // engine from a bitmap.
    for (GlHwRunProc& slot : procs.hwBatch) slot = nullptr;
    for (GlHwRunProc& slot : procs.hwLine) slot = nullptr;
    procs.hwClippedPolygon = nullptr;
}

}  // namespace

// Sets up the buffer objects that the pixel format calls for, then hooks in the chip's locking.
// Buffers that the format lacks are not set up, except that a missing depth buffer still gets a
// maximum depth. Everything is marked dirty, because state derived for earlier buffers no longer
// holds.
void __hwSetupBuffers(GlContext* ctx) {
    const GlPixelFormatInfo& format = ctx->format;
    markDirty(ctx, kDirtyAll);

    // One choice serves both the front and the back buffer, so the two always agree on colour
    // index or RGBA.
    const auto setupColor = format.colorIndexMode ? __glSetupIndexColorBuffer : __hwSetupColorBuffer;
    setupColor(&ctx->frontBuffer, ctx);
    if (format.doubleBuffer) setupColor(&ctx->backBuffer, ctx);
    // Must stay after the front buffer's set-up, which provides those maxima.
    if (format.hasAccum) __glSetupAccumBuffer(&ctx->accumBuffer, ctx);  // by the front buffer's maxima
    if (format.hasDepth) {
        __hwSetupDepthBuffer(&ctx->depthBuffer, ctx);
    } else {
        ctx->depthBuffer.maxDepth = kMaxDepthWithoutBuffer;
    }
    if (format.hasStencil) __glSetupStencilBuffer(&ctx->stencilBuffer, ctx);

    // The enter and leave hooks only count nesting, and each returns whether another lock is still
    // around it: two nested locks give false, true on the way in and true, false on the way out.
    // The begin and end hooks do the real work. Begin takes the Win16 lock even when the engine
    // stays closed, so each begin needs its end.
    GlBufferAccess& access = ctx->bufferAccess;
    access.enterHwLock = __hwEnterBufferLock;
    access.leaveHwLock = __hwLeaveBufferLock;
    access.beginHardware = __hwBeginDirect;
    access.endHardware = __hwEndDirect;
}

void __hwInstallProcs(GlContext* ctx) {
    GlProcs& procs = ctx->procs;
    procs.flush = __hwFlush;
    procs.finish = __hwFinish;
    procs.viewportChanged = __hwViewportChanged;
    procs.scissorChanged = __hwScissorChanged;
    procs.applyScissor = __glApplyScissor;
    installMatrixProcs(procs);
    installPrimitiveProcs(procs);
    installPixelProcs(ctx);
}

// Decides by the drawable's format whether the chip takes part in validation, so it needs
// ctx->drawable and its formatInfo to be set.
void installValidation(GlContext* ctx) {
    // Has to come first: the chip's procedures overwrite some of these slots, and in the other
    // order the generic ones would replace them. For a bitmap this call also removes the chip's
    // choosers left by a window.
    installGenericValidation(ctx);
    if (ctx->drawable->formatInfo->memoryDrawable) {
        leaveHardwareRoad(ctx);
    } else {
        installChipValidation(ctx->procs);
    }
}

}  // namespace sarne
