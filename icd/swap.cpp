// Buffer swap. Any thread may swap any window, with or without a context.
#include "icd/swap.h"

#include <cstring>

#include "chip/blit.h"
#include "chip/engine.h"
#include "icd/context_handle.h"
#include "icd/drawables.h"
#include "icd/exports.h"
#include "icd/locks.h"
#include "icd/process.h"
#include "icd/surfaces.h"
#include "icd/swap_hints.h"
#include "icd/threads.h"

namespace sarne {
namespace {

// Locks both colour buffers for as long as it lives.
class SwapLock {
public:
    explicit SwapLock(GlDrawableBuffers* buffers) : buffers_(buffers) {
        buffers->front.lock(&buffers->front, buffers);
        buffers->back.lock(&buffers->back, buffers);
    }
    ~SwapLock() {
        buffers_->back.unlock(&buffers_->back, buffers_);
        buffers_->front.unlock(&buffers_->front, buffers_);
    }
    SwapLock(const SwapLock&) = delete;

    // A resize is due when the locks found the surfaces lost; the back buffer then holds no picture.
    bool hasPicture() const {
        return buffers_->front.reachable && buffers_->back.reachable && !buffers_->self->resizeDue;
    }

private:
    GlDrawableBuffers* buffers_;
};

bool isEmpty(const GlBuffer& buffer) { return buffer.width == 0 || buffer.height == 0; }

GlRect placed(const GlRect& rect, const GlBuffer& buffer) { return rect.moved(buffer.xOffset, buffer.yOffset); }

uint8_t* firstPixel(const GlRect& rect, const GlBuffer& buffer) {
    const GlRect onBuffer = placed(rect, buffer);
    return buffer.base + (onBuffer.top * buffer.pitchBytes + onBuffer.left * buffer.bytesPerPixel);
}

template <size_t kBlock>
void copyRow(uint8_t* to, const uint8_t* from, size_t bytes) {
    for (; bytes >= kBlock; bytes -= kBlock, to += kBlock, from += kBlock) std::memcpy(to, from, kBlock);
    while (bytes--) *to++ = *from++;
}

void copyRect(const GlBuffer& front, const GlBuffer& back, const GlRect& rect) {
    uint8_t* to = firstPixel(rect, front);
    const uint8_t* from = firstPixel(rect, back);
    const uintptr_t addressBits =
        reinterpret_cast<uintptr_t>(to) | reinterpret_cast<uintptr_t>(from) | front.pitchBytes | back.pitchBytes;
    const auto copy = addressBits % sizeof(uint32_t) == 0 ? copyRow<16> : copyRow<4>;
    const size_t bytes = (rect.right - rect.left) * front.bytesPerPixel;
    for (int32_t row = 0; row < rect.bottom - rect.top; ++row) {
        copy(to + row * front.pitchBytes, from + row * back.pitchBytes, bytes);
    }
}

// Primitives that the calling thread still has batched for this window belong to the frame that is about to be shown.
void flushOwnContext(GlContext* ctx, const GlDrawable* drawable) {
    if (isRealContext(ctx) && ctx->drawable == &drawable->buffers && ctx->beginMode != kInsideBegin) {
        ctx->procs.flush(ctx);
    }
}

}  // namespace

bool __wglSwapByBlit(GlDrawable* drawable) {
    GlDrawableBuffers* buffers = &drawable->buffers;
    const GlBuffer& front = buffers->front;
    const GlBuffer& back = buffers->back;
    DrawableGuard guard(buffers->lock);
    if (!front.storage || !back.storage) return false;
    if (isEmpty(back)) return true;

    SwapLock lock(buffers);
    if (!lock.hasPicture()) return true;
    for (int32_t i = 0; i < buffers->clipCount; ++i) {
        const GlRect& rect = buffers->visibleRects[i];
        if (!rect.empty()) __hwBlit(&front, &back, placed(rect, front), placed(rect, back));
    }
    return true;
}

bool __wglSwapByCopy(GlDrawable* drawable) {
    GlDrawableBuffers* buffers = &drawable->buffers;
    DrawableGuard guard(buffers->lock);
    if (isEmpty(buffers->back) || __hwIsBusy()) return true;

    SwapLock lock(buffers);
    if (!lock.hasPicture() || !hasFormatsPixelSize(&buffers->front)) return true;
    findWin16Lock();
    ScopedWin16Lock display;
    drainEngine();  // it may still be clearing the front buffer
    for (int32_t i = 0; i < buffers->clipCount; ++i) {
        const GlRect& rect = buffers->visibleRects[i];
        if (!rect.empty()) copyRect(buffers->front, buffers->back, rect);
    }
    return true;
}

BOOL APIENTRY DrvSwapBuffers(HDC dc) {
    ScopedGlobalLock lock;
    GlContext* ctx = __wglGetCurrentContext();
    GlDrawable* drawable = findWindowDrawable(WindowFromDC(dc));
    if (!drawable) return FALSE;
    flushOwnContext(ctx, drawable);
    // A format without a back buffer has nothing to show: the swap does nothing, and that is no failure.
    if (!drawable->buffers.formatInfo->doubleBuffer) return TRUE;
    flagBoundHandles(drawable, kHandleSwapped);
    const bool swapped = !drawable->buffers.resizeFailed && drawable->swapProc(drawable);
    __wglClearSwapHintRects(&drawable->buffers);
    return swapped;
}

BOOL APIENTRY DrvSwapLayerBuffers(HDC dc, UINT planes) { return !(planes & WGL_SWAP_MAIN_PLANE) || DrvSwapBuffers(dc); }

}  // namespace sarne
