// The chip addresses surfaces in units of 8 bytes, so a window's buffers cover an aligned box of the screen around the
// client area. A move can therefore change their size too.
#include "icd/window_geometry.h"

#include "icd/buffer.h"
#include "icd/context_handle.h"
#include "icd/locks.h"

namespace sarne {
namespace {

POINT clientOrigin(HWND window) {
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return origin;
}

bool differs(POINT a, POINT b) { return a.x != b.x || a.y != b.y; }

// True when the origin or the size has changed. A bitmap keeps the size it was bound with.
bool __wglQueryWindowGeometry(GlDrawable* drawable) {
    if (!drawable->window) return false;
    const POINT origin = clientOrigin(drawable->window);
    RECT client{};
    GetClientRect(drawable->window, &client);
    const bool changed =
        differs(origin, drawable->screenOrigin) || client.right != drawable->width || client.bottom != drawable->height;
    setClientArea(drawable, origin, client.right, client.bottom);
    return changed;
}

bool __wglResizeBuffers(GlDrawableBuffers* buffers, int32_t x, int32_t y, int32_t width, int32_t height) {
    buffers->changedMask = 0;
    if (buffers->clientWidth > kMaxDrawableSize || buffers->clientHeight > kMaxDrawableSize) return false;
    for (const BufferSlot& slot : kBufferSlots) {
        if (!slot.presentIn(*buffers->formatInfo)) continue;
        GlBuffer* buffer = &(buffers->*slot.buffer);
        const bool aligned = slot.bit != kBufferStencil;  // the chip never sees the stencil buffer
        const GlUpdateResult result = buffer->update(buffer, x, y, aligned ? width : buffers->clientWidth,
                                                     aligned ? height : buffers->clientHeight, buffers, slot.bit);
        if (result == kUpdateFailed) return false;
        if (result == kUpdateDone) buffers->changedMask |= slot.bit;
    }
    return true;
}

// Every change of the client area calls for a resize: the remainders or the stencil buffer's size differ even where
// the aligned box does not.
bool __wglAlignDrawableBuffers(GlDrawable* drawable) {
    GlDrawableBuffers* buffers = &drawable->buffers;
    const POINT origin = drawable->screenOrigin;
    buffers->originX = roundDown(origin.x, buffers->alignX);
    buffers->originY = roundDown(origin.y, buffers->alignY);
    buffers->originRemX = origin.x - buffers->originX;
    buffers->originRemY = origin.y - buffers->originY;
    buffers->width = roundUp(origin.x + drawable->width, buffers->alignX) - buffers->originX;
    buffers->height = roundUp(origin.y + drawable->height, buffers->alignY) - buffers->originY;
    buffers->clientWidth = drawable->clientWidth;
    buffers->clientHeight = drawable->clientHeight;
    return __wglResizeBuffers(buffers, buffers->originX, buffers->originY, buffers->width, buffers->height);
}

}  // namespace

void setClientArea(GlDrawable* drawable, POINT origin, int32_t width, int32_t height) {
    drawable->screenOrigin = origin;
    drawable->width = drawable->clientWidth = width;
    drawable->height = drawable->clientHeight = height;
    drawable->screenRect = width || height ? GlRect{0, 0, width, height}.moved(origin.x, origin.y) : GlRect{};
}

bool windowHasMoved(const GlDrawable* drawable) {
    return drawable->window && differs(clientOrigin(drawable->window), drawable->screenOrigin);
}

void __wglRevalidateDrawable(GlDrawable* drawable) {
    GlDrawableBuffers* buffers = &drawable->buffers;
    DrawableGuard guard(buffers->lock);
    if (!drawable->dc) return;  // the window is gone
    if (!__wglQueryWindowGeometry(drawable) && !drawable->resizeDue) return;
    drawable->resizeDue = false;
    buffers->resizeFailed = !__wglAlignDrawableBuffers(drawable);
    if (buffers->resizeFailed) drawable->resizeDue = true;
    drawable->scissorSet = true;  // the clip rectangles belong to the old client area
    flagBoundHandles(drawable, kHandleDrawableChanged);
}

bool __wglUpdateDrawableGeometry(GlDrawableBuffers* buffers) {
    if (buffers->self) __wglRevalidateDrawable(buffers->self);
    return buffers->self;
}

void __wglGetDrawableGeometry(GlDrawableBuffers* buffers, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    const GlDrawable* drawable = buffers->self;
    *x = drawable ? drawable->screenOrigin.x : 0;
    *y = drawable ? drawable->screenOrigin.y : 0;
    *width = drawable ? drawable->width : 0;
    *height = drawable ? drawable->height : 0;
}

}  // namespace sarne
