// The link between a context and its drawable.
#include "icd/binding.h"

#include <array>

#include "context.h"
#include "icd/buffer.h"
#include "icd/buffer_lock.h"

namespace sarne {
namespace {

// In the order of kBufferSlots.
std::array<GlBufferHead*, std::size(kBufferSlots)> bufferObjects(GlContext* ctx) {
    return {&ctx->frontBuffer.head, &ctx->backBuffer.head, &ctx->accumBuffer.head, &ctx->depthBuffer.head,
            &ctx->stencilBuffer.head};
}

// Runs the action on every buffer object of the context's format. False if any run was.
template <class Action>
bool forEachObject(GlContext* ctx, Action action) {
    const auto objects = bufferObjects(ctx);
    bool all = true;
    for (size_t i = 0; i < objects.size(); ++i) {
        // `&=` does not short-circuit: after one failure the remaining objects still get their
        // turn.
        if (kBufferSlots[i].presentIn(ctx->format)) all &= action(objects[i], kBufferSlots[i]);
    }
    return all;
}

// Rows count from the top, so the raster position keeps its distance from the bottom by moving with the height.
void adoptSize(GlContext* ctx, const GlDrawableBuffers* buffers, int32_t width, int32_t height) {
    if (buffers->resizeFailed) width = height = 0;
    // Needs the old height, so it comes before the assignment below. If the height grows from 480
    // to 600, a y of 100 becomes 220 and stays 380 above the bottom.
    if (ctx->yInverted) ctx->state.current.rasterPos.window.y += height - ctx->drawableInfo.height;
    ctx->drawableInfo.width = width;
    ctx->drawableInfo.height = height;
    ctx->bufferAccess.validMask = buffers->changedMask;
}

}  // namespace

void __wglInitBufferBinding(GlBufferHead* object) {
    *object = {};
    // The other procedures stay null, which the functions below take to mean that there is nothing
    // to resize or release.
    object->attach = __wglBindBuffer;
    object->detach = __wglUnbindBuffer;
}

bool __wglBindBuffer(GlBufferHead* object, GlBuffer* surface, GlContext* ctx) {
    object->context = ctx;
    object->surface = surface;
    return true;
}

void __wglUnbindBuffer(GlBufferHead* object) {
    object->context = nullptr;
    object->surface = nullptr;
}

bool __wglBindContextToDrawable(GlContext* ctx) {
    // Set before the lock is taken, since ScopedDrawableLock finds the buffers through
    // `ctx->drawable`.
    GlDrawableBuffers* buffers = ctx->drawable = ctx->allocators.drawableBuffers(ctx);
    buffers->freeBindings = __wglFreeBufferBindings;
    // Compares with the orientation of the previous binding, so it must precede the assignment to
    // `ctx->yInverted`. A flip makes all state dirty.
    markDirty(ctx, buffers->yInverted != ctx->yInverted ? kDirtyAll : kDirtyGeneral);
    ctx->yInverted = buffers->yInverted;
    ctx->yStep = buffers->yInverted ? -1 : 1;

    ScopedDrawableLock lock(ctx);
    adoptSize(ctx, buffers, buffers->clientWidth, buffers->clientHeight);
    const bool attached = forEachObject(ctx, [&](GlBufferHead* object, const BufferSlot& slot) {
        return object->attach(object, &(buffers->*slot.buffer), ctx);
    });
    // Detaches every object the format has, including one whose attach has just failed, so a
    // detach procedure must cope with that. The drawable lock nests here.
    if (!attached) __wglUnbindContextFromDrawable(ctx);
    return attached;
}

void __wglUnbindContextFromDrawable(GlContext* ctx) {
    ScopedDrawableLock lock(ctx);
    forEachObject(ctx, [](GlBufferHead* object, const BufferSlot&) {
        object->detach(object);
        return true;
    });
    // The guard keeps its own pointer to the buffers and can still unlock them after this.
    ctx->drawable = nullptr;
}

bool __wglSyncDrawableSize(GlContext* ctx) {
    GlDrawableBuffers* buffers = ctx->drawable;
    ScopedDrawableLock lock(ctx);
    int32_t x, y, width, height;
    buffers->getGeometry(buffers, &x, &y, &width, &height);
    ctx->windowOffset = {buffers->originRemX, buffers->originRemY};

    GlWindowConstants& window = ctx->window;
    window.originXf = window.originX = window.biasX;
    window.originYf = window.originY = window.biasY;

    const bool resized = forEachObject(ctx, [&](GlBufferHead* object, const BufferSlot& slot) {
        // An object without a resize procedure counts as resized.
        return !object->resize || object->resize(object, x, y, width, height, slot.bit);
    });
    // Comes after the resizing, because it reads `resizeFailed` and then replaces the size with
    // zero.
    adoptSize(ctx, buffers, width, height);
    ctx->procs.applyScissor(ctx);
    return resized && !buffers->resizeFailed;
}

void validateAtOnce(GlContext* ctx) {
    const BeginMode mode = ctx->beginMode;
    ctx->validateDirty |= kDirtyGeneral;
    // The mode is changed only for the call to validate. The saved one goes back afterwards,
    // whatever validate leaves there.
    ctx->beginMode = kNeedsValidation;
    ctx->procs.validate(ctx);
    ctx->beginMode = mode;
}

void __wglFreeContextBuffers(GlContext* ctx) {
    // Goes through all five heads regardless of the format. One without a release procedure is
    // skipped.
    for (GlBufferHead* object : bufferObjects(ctx)) {
        if (object->release) object->release(object, ctx);
    }
}

// Installed as `freeBindings` when a context is bound, so the buffers can be cleaned up without a
// context at hand.
void __wglFreeBufferBindings(GlDrawableBuffers* buffers) {
    for (const BufferSlot& slot : kBufferSlots) {
        GlBuffer* buffer = &(buffers->*slot.buffer);
        if (buffer->releaseBinding) buffer->releaseBinding(buffer, buffers);
    }
}

}  // namespace sarne
