// The choosers for the buffers that drawing and reading use, their locks, and the pixel paths.
#include "core/choosers.h"
#include "core/command.h"
#include "geometry/bitmap.h"
#include "icd/buffer_lock.h"
#include "pixel/pixel_procs.h"
#include "pixel/pixel_state.h"

namespace sarne {
namespace {

// GL_NONE still needs a draw buffer, for the tests to hand their fragments to and for the chip to be pointed at. Its
// pixels are protected by the write masks.
uint32_t drawMask(const GlContext* ctx) {
    const GLenum mode = ctx->state.colorBuffer.drawBufferMode;
    // A format without a back buffer draws to the front whatever the mode. With one, GL_NONE ends
    // up at the back buffer, just as GL_BACK does.
    if (!ctx->format.doubleBuffer || mode == GL_FRONT) return kBufferFront;
    return mode == GL_FRONT_AND_BACK ? kBufferFront | kBufferBack : kBufferBack;
}

bool readsBackBuffer(const GlContext* ctx) { return ctx->state.pixel.readBufferMode == GL_BACK; }

bool isLockable(const GlColorBuffer& buffer) { return buffer.head.surface && buffer.head.surface->lock; }

// The two usual sets of buffers have locks of their own.
void chooseLocks(GlBufferAccess& access) {
    access.begin = __wglLockBuffersByMask;
    access.end = __wglUnlockBuffersByMask;
    // With a back buffer and a depth test, usedMask is back plus depth and this pair fits; a
    // stencil test adds a bit and leads to the general pair. So does a draw buffer that cannot be
    // locked, because its bit is missing from usedMask and neither comparison holds.
    if (!access.bothBuffers && access.usedMask == (access.drawMask | kBufferDepth)) {
        access.lockDrawable = __wglLockDrawAndDepthBuffers;
        access.unlockDrawable = __wglUnlockDrawAndDepthBuffers;
    } else if (!access.bothBuffers && access.usedMask == access.drawMask) {
        access.lockDrawable = __wglLockDrawBuffer;
        access.unlockDrawable = __wglUnlockDrawBuffer;
    } else {
        access.lockDrawable = __wglLockUsedBuffers;
        access.unlockDrawable = __wglUnlockUsedBuffers;
    }
}

}  // namespace

// Reads span.rasterFlags, which must be current, and sets drawBuffer and bothBuffers, which the
// span and line choosers read. It therefore has to run before them.
void __glChooseBufferProcs(GlContext* ctx) {
    GlBufferAccess& access = ctx->bufferAccess;
    access.drawMask = drawMask(ctx);
    access.readMask = readsBackBuffer(ctx) ? kBufferBack : kBufferFront;
    access.bothBuffers = access.drawMask == (kBufferFront | kBufferBack);
    // When both buffers are drawn to, the back buffer stands for the pair.
    ctx->drawBuffer = access.drawMask & kBufferBack ? &ctx->backBuffer : &ctx->frontBuffer;
    // Null means that there is no single buffer to lock: either two are drawn to, or the one
    // cannot be locked.
    access.singleBuffer = !access.bothBuffers && isLockable(*ctx->drawBuffer) ? ctx->drawBuffer : nullptr;

    access.usedMask = access.drawMask;
    if (!isLockable(ctx->frontBuffer)) access.usedMask &= ~kBufferFront;
    if (!isLockable(ctx->backBuffer)) access.usedMask &= ~kBufferBack;
    if (ctx->span.rasterFlags & kRasterDepthTest) access.usedMask |= kBufferDepth;
    if (ctx->span.rasterFlags & kRasterStencilTest) access.usedMask |= kBufferStencil;
    chooseLocks(access);
}

void __glChoosePixelProcs(GlContext* ctx) {
    GlProcs& procs = ctx->procs;
    const GlState& state = ctx->state;
    ctx->readBuffer = readsBackBuffer(ctx) ? &ctx->backBuffer : &ctx->frontBuffer;

    const bool shaded = ctx->textures.texturingActive || state.enabled(kEnableFog);
    // Copies the current storeFragment, so that must have been chosen before.
    procs.pixelFragment = shaded ? __glShadePixelFragment : procs.storeFragment;
    updatePixelTransferState(ctx);
    // Requires that nothing alters or rejects a fragment on its way and that one buffer takes it.
    // GL_NONE has to be excluded by its mode, since drawMask gives it a buffer like any other.
    ctx->pixelPath.directDrawing =
        !shaded && state.enabled(kEnableDither) &&
        !state.enabled(kEnableAlphaTest | kEnableDepthTest | kEnableStencilTest | kEnableBlend) &&
        !isOneOf(state.colorBuffer.drawBufferMode, GL_NONE, GL_FRONT_AND_BACK);

    procs.drawPixels = __glDoDrawPixelsSpans;
    procs.readPixels = __glDoReadPixels;
    procs.copyPixels = __glDoCopyPixels;
}

void __glChooseBitmapProc(GlContext* ctx) { ctx->procs.renderBitmap = __glRenderBitmap; }

}  // namespace sarne
