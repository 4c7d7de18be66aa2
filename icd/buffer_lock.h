// The locks around every access to a drawable's memory, and their scope guards. No lock fails as far as its caller
// can tell: a buffer that cannot be had is diverted (see GlBuffer).
#pragma once

#include "context.h"

namespace sarne {

// The buffer chooser installs these in `bufferAccess`. Each takes the drawable lock; the outermost also locks the
// buffers and opens the engine.
void __wglLockBuffersByMask(GlContext* ctx, uint32_t mask);
void __wglUnlockBuffersByMask(GlContext* ctx, uint32_t mask);
void __wglLockUsedBuffers(GlContext* ctx);
void __wglUnlockUsedBuffers(GlContext* ctx);
void __wglLockDrawBuffer(GlContext* ctx);
void __wglUnlockDrawBuffer(GlContext* ctx);
void __wglLockDrawAndDepthBuffers(GlContext* ctx);
void __wglUnlockDrawAndDepthBuffers(GlContext* ctx);

// The drawable lock alone. Taking it first tells the context of window changes, which may move `clip.box` and choose
// the procedures anew: read both afterwards.
void __wglValidateAndLockBuffers(GlDrawableBuffers* buffers, GlContext* ctx);
void __wglUnlockBuffers(GlDrawableBuffers* buffers);

// Holds the drawable lock.
class ScopedDrawableLock {
public:
    explicit ScopedDrawableLock(GlContext* ctx) : buffers_(ctx->drawable) { buffers_->validateAndLock(buffers_, ctx); }
    ~ScopedDrawableLock() { buffers_->unlock(buffers_); }
    ScopedDrawableLock(const ScopedDrawableLock&) = delete;

private:
    GlDrawableBuffers* buffers_;
};

// Makes the buffers of a mask addressable.
class ScopedBufferAccess {
public:
    ScopedBufferAccess(GlContext* ctx, uint32_t mask) : ctx_(ctx), mask_(mask) { ctx->bufferAccess.begin(ctx, mask); }
    ~ScopedBufferAccess() { ctx_->bufferAccess.end(ctx_, mask_); }
    ScopedBufferAccess(const ScopedBufferAccess&) = delete;

private:
    GlContext* ctx_;
    uint32_t mask_;
};

// The bracket around primitives: makes the buffers that they use addressable. Nested brackets only count.
inline void beginDrawing(GlContext* ctx) {
    GlBufferAccess& access = ctx->bufferAccess;
    if (++access.drawableLockCount == 1 && access.lockDrawable) access.lockDrawable(ctx);
}

inline void endDrawing(GlContext* ctx) {
    GlBufferAccess& access = ctx->bufferAccess;
    if (--access.drawableLockCount == 0 && access.unlockDrawable) access.unlockDrawable(ctx);
}

class ScopedDrawing {
public:
    explicit ScopedDrawing(GlContext* ctx) : ctx_(ctx) { beginDrawing(ctx); }
    ~ScopedDrawing() { endDrawing(ctx_); }
    ScopedDrawing(const ScopedDrawing&) = delete;

private:
    GlContext* ctx_;
};

}  // namespace sarne
