// Taking the drawable lock is the one moment at which a context hears of what other threads and the system have done to
// its window.
#include "icd/buffer_lock.h"

#include <iterator>
#include <utility>

#include "chip/engine.h"
#include "chip/make_current.h"
#include "icd/binding.h"
#include "icd/buffer.h"
#include "icd/context_handle.h"
#include "icd/drawables.h"
#include "icd/locks.h"
#include "icd/surfaces.h"
#include "icd/window_geometry.h"

namespace sarne {
namespace {

bool takeFlag(GlContextHandle* handle, uint32_t flag) {
    const bool set = handle->flags & flag;
    handle->flags &= ~flag;
    return set;
}

// The drawable has one scissor box, and another context that is bound to it may have set it last.
void reclaimScissorBox(GlDrawableBuffers* buffers, GlContext* ctx) {
    const GlClipBox& box = ctx->clip.box;
    const GlRect own = GlRect{box.x0, box.y0, box.x1, box.y1}.moved(-ctx->window.originX, -ctx->window.originY);
    if (own != buffers->self->scissorBox) ctx->procs.applyScissor(ctx);
}

// Another context can evict a shared texture at any time. If it does not come back, the chip cannot draw with it.
bool textureIsGone(GlContext* ctx) {
    GlTextureObject* texture = ctx->textures.currentTexture;
    return texture && texture->residency != kResident && ctx->hw.softwareSpans == kSpansHardware &&
           !texture->makeReady(ctx, texture);
}

void catchUp(GlDrawableBuffers* buffers, GlContext* ctx) {
    GlDrawable* drawable = buffers->self;
    GlContextHandle* handle = ctx->allocators.handle;
    if (handle->flags & kHandleBusy) return;

    // No message announces lost surfaces. Finding out now lets this very command draw into their successors.
    if (drawable->window && !__hwIsBusy()) __wglDDrawRestoreSurface(&buffers->front, buffers);
    if (drawable->resizeDue || (!buffers->fullScreen && windowHasMoved(drawable))) __wglRevalidateDrawable(drawable);

    if (handle->flags) {
        if (takeFlag(handle, kHandleDrawableChanged)) ctx->ops.validateDrawable(ctx);
        if (takeFlag(handle, kHandleWindowDestroyed)) ctx->ops.onWindowDestroyed(ctx);
        if (takeFlag(handle, kHandleSwapped)) ctx->ops.onSwap(ctx);
        if (takeFlag(handle, kHandleDisplayChanged)) {
            __hwEvictCurrentTextures();
            validateAtOnce(ctx);
        }
    }
    if (drawable->window && textureIsGone(ctx)) validateAtOnce(ctx);
    reclaimScissorBox(buffers, ctx);
}

// Runs the lock or the unlock procedure of the buffers in a mask. Every drawing command comes here twice, so the slots
// are unrolled.
template <GlBufferProc GlBuffer::*kProc, size_t... kSlots>
void forBuffersIn(GlDrawableBuffers* buffers, uint32_t mask, std::index_sequence<kSlots...>) {
    const auto run = [&](const BufferSlot& slot) {
        GlBuffer* buffer = &(buffers->*slot.buffer);
        if ((mask & slot.bit) && buffer->*kProc) (buffer->*kProc)(buffer, buffers);
    };
    (run(kBufferSlots[kSlots]), ...);
}

template <GlBufferProc GlBuffer::*kProc>
void forBuffers(GlDrawableBuffers* buffers, uint32_t mask) {
    forBuffersIn<kProc>(buffers, mask, std::make_index_sequence<std::size(kBufferSlots)>());
}

// The mask is asked for only under the drawable lock, because taking that may validate.
template <class MaskOf>
void lockBuffers(GlContext* ctx, MaskOf maskOf) {
    GlDrawableBuffers* buffers = ctx->drawable;
    const GlBufferAccess& access = ctx->bufferAccess;
    buffers->validateAndLock(buffers, ctx);
    if (access.enterHwLock(ctx)) return;
    // An off-screen surface's address holds until a mode change takes its memory, and a mode change waits for the
    // 16-bit lock. Begin-hardware takes that and keeps it until the drawing is done; taking it here already leaves no
    // moment between learning the addresses and using them.
    const ScopedWin16Lock display;
    forBuffers<&GlBuffer::lock>(buffers, maskOf(ctx));
    // One of the locks has found the surfaces lost, and with them the addresses that the earlier ones gave.
    if (buffers->self->resizeDue) forBuffers<&GlBuffer::lock>(buffers, maskOf(ctx));
    if (access.beginHardware) access.beginHardware(ctx);
}

uint32_t usedBuffers(const GlContext* ctx) { return ctx->bufferAccess.usedMask; }
uint32_t drawBuffer(const GlContext* ctx) { return ctx->drawBuffer == &ctx->backBuffer ? kBufferBack : kBufferFront; }
uint32_t drawAndDepthBuffers(const GlContext* ctx) { return drawBuffer(ctx) | kBufferDepth; }

}  // namespace

// Only the outermost lock looks: buffers must not be made anew under a caller that is using them.
void __wglValidateAndLockBuffers(GlDrawableBuffers* buffers, GlContext* ctx) {
    __wglLockDrawable(buffers->lock);
    if (buffers->lock->nesting == 1) catchUp(buffers, ctx);
}

void __wglUnlockBuffers(GlDrawableBuffers* buffers) { __wglUnlockDrawable(buffers->lock); }

void __wglLockBuffersByMask(GlContext* ctx, uint32_t mask) {
    lockBuffers(ctx, [mask](const GlContext*) { return mask; });
}

void __wglUnlockBuffersByMask(GlContext* ctx, uint32_t mask) {
    GlDrawableBuffers* buffers = ctx->drawable;
    const GlBufferAccess& access = ctx->bufferAccess;
    if (access.hwLockDepth == 1 && access.endHardware) access.endHardware(ctx);
    if (!access.leaveHwLock(ctx)) forBuffers<&GlBuffer::unlock>(buffers, mask);
    buffers->unlock(buffers);
}

void __wglLockUsedBuffers(GlContext* ctx) { lockBuffers(ctx, usedBuffers); }
void __wglUnlockUsedBuffers(GlContext* ctx) { __wglUnlockBuffersByMask(ctx, usedBuffers(ctx)); }

void __wglLockDrawBuffer(GlContext* ctx) { lockBuffers(ctx, drawBuffer); }
void __wglUnlockDrawBuffer(GlContext* ctx) { __wglUnlockBuffersByMask(ctx, drawBuffer(ctx)); }

void __wglLockDrawAndDepthBuffers(GlContext* ctx) { lockBuffers(ctx, drawAndDepthBuffers); }
void __wglUnlockDrawAndDepthBuffers(GlContext* ctx) { __wglUnlockBuffersByMask(ctx, drawAndDepthBuffers(ctx)); }

}  // namespace sarne
