// Creating, finding and releasing drawables.
#include "icd/drawables.h"

#include <utility>

#include "device.h"
#include "icd/buffer.h"
#include "icd/buffer_lock.h"
#include "icd/clip_rects.h"
#include "icd/context_handle.h"
#include "icd/heap.h"
#include "icd/locks.h"
#include "icd/swap_hints.h"
#include "icd/window_geometry.h"

namespace sarne {
namespace {

// Keeps a list of drawables, one for each window or memory DC, and frees them by reference count.
// Creation leaves one reference, which __wglOnWindowDestroyed or __wglReleaseAllDrawables gives
// up, and each bound context holds another. A drawable can therefore outlive its window and serve
// its contexts until the last one leaves. Its lock is a separate object that outlives it, because
// the last reference is dropped inside that lock.
GlDrawable gDrawableList;  // only its `next` is used

void __wglLinkDrawable(GlDrawable* drawable) {
    drawable->prev = &gDrawableList;
    drawable->next = std::exchange(gDrawableList.next, drawable);
    if (drawable->next) drawable->next->prev = drawable;
}

void __wglUnlinkDrawable(GlDrawable* drawable) {
    drawable->prev->next = drawable->next;
    if (drawable->next) drawable->next->prev = drawable->prev;
}

void installProcs(GlDrawable* drawable) {
    drawable->freeBuffersProc = gDevice->freeBuffers;
    drawable->paletteChangedProc = gDevice->paletteChanged;

    GlDrawableBuffers& buffers = drawable->buffers;
    buffers.alloc = __wglAlloc;
    buffers.calloc = __wglCalloc;
    buffers.realloc = __wglRealloc;
    buffers.free = __wglFree;
    buffers.addSwapHintRect = __wglAddSwapHintRect;
    buffers.setScissor = __wglSetDrawableScissor;
    buffers.updateGeometry = __wglUpdateDrawableGeometry;
    buffers.getGeometry = __wglGetDrawableGeometry;
    buffers.validateAndLock = __wglValidateAndLockBuffers;
    buffers.unlock = __wglUnlockBuffers;
    buffers.self = drawable;
}

bool buildDrawable(GlDrawable* drawable, const GlPixelFormatInfo* format) {
    GlDrawableBuffers& buffers = drawable->buffers;
    // Comes before the steps that can fail, because freeDrawable calls the device's free procedure
    // even for a drawable that is half built.
    installProcs(drawable);
    buffers.formatInfo = allocRecord<GlPixelFormatInfo>();
    if (!buffers.formatInfo || !createSwapHints(drawable) || !createClipRects(drawable)) return false;
    *buffers.formatInfo = *format;
    // Set after the copy, which would overwrite it. Only the drawable's own format record is
    // changed.
    buffers.formatInfo->memoryDrawable = !drawable->window;
    drawable->resizeDue = true;
    return (drawable->window ? gDevice->setupWindowDrawable : gDevice->setupMemoryDrawable)(drawable, format);
}

// Frees all but the lock, which the caller may still be inside.
void freeDrawable(GlDrawable* drawable) {
    GlDrawableBuffers& buffers = drawable->buffers;
    // Bindings and buffers go first, while the format and the rectangles in the same record still
    // exist.
    if (buffers.freeBindings) buffers.freeBindings(&buffers);
    if (drawable->freeBuffersProc) drawable->freeBuffersProc(drawable);
    __wglFree(drawable->swapHints);
    __wglFree(drawable->clipRegion);
    __wglFree(buffers.formatInfo);
    __wglFree(buffers.clipRects);
    __wglFree(drawable);
}

bool __wglReleaseDrawable(GlDrawable* drawable) {
    // The list is changed once the count reaches 0, so callers must hold the global lock as well
    // as the drawable's.
    if (--drawable->refCount > 0) return false;
    __wglUnlinkDrawable(drawable);
    freeDrawable(drawable);
    return true;
}

}  // namespace

GlDrawable* firstDrawable() { return gDrawableList.next; }

GlDrawable* __wglFindDrawable(HDC dc, HWND window) {
    for (GlDrawable* drawable = firstDrawable(); drawable; drawable = drawable->next) {
        // A window is matched whatever DC is passed, so all DCs of one window lead to one
        // drawable. A bitmap's drawable is matched by its DC. The test of `dc` keeps a null from
        // matching drawables whose window was destroyed, as those have neither handle.
        if (drawable->window ? drawable->window == window : dc && drawable->dc == dc) return drawable;
    }
    return nullptr;
}

GlDrawable* __wglCreateDrawable(HDC dc, HWND window, const GlPixelFormatInfo* format) {
    GlDrawableLock* lock = __wglCreateDrawableLock();
    if (!lock) return nullptr;
    if (auto* drawable = allocRecord<GlDrawable>()) {
        drawable->dc = dc;
        drawable->window = window;
        drawable->buffers.lock = lock;
        if (buildDrawable(drawable, format)) {
            // Linked only when complete, so the failure path below can free the drawable without
            // unlinking it.
            __wglLinkDrawable(drawable);
            drawable->refCount = 1;
            return drawable;
        }
        freeDrawable(drawable);
    }
    __wglDestroyDrawableLock(lock);
    return nullptr;
}

GlDrawable* __wglFindOrCreateDrawable(HDC dc, HWND window, const GlPixelFormatInfo* format) {
    GlDrawable* drawable = __wglFindDrawable(dc, window);
    return drawable ? drawable : __wglCreateDrawable(dc, window, format);
}

bool dropDrawableReference(GlDrawable* drawable) {
    // Saved first, because the drawable that holds the pointer may be gone when the lock is left.
    // The lock itself can be destroyed only after that.
    GlDrawableLock* lock = drawable->buffers.lock;
    EnterCriticalSection(&lock->own);
    const bool gone = __wglReleaseDrawable(drawable);
    LeaveCriticalSection(&lock->own);
    if (gone) __wglDestroyDrawableLock(lock);
    return gone;
}

// A drawable with several references stays first in the list and loses one each round until it is
// freed. Contexts must have been released before, or their handles would point at freed drawables.
void __wglReleaseAllDrawables() {
    ScopedGlobalLock lock;
    while (GlDrawable* drawable = firstDrawable()) dropDrawableReference(drawable);
}

void __wglOnWindowDestroyed(GlDrawable* drawable, HWND window) {
    // Several contexts may be bound to one window. Each is flagged, and learns of the loss at its
    // next drawable lock.
    for (GlContextHandle* handle = nullptr; (handle = __wglFindNextHandleForWindow(window, handle));) {
        handle->flags |= kHandleWindowDestroyed;
    }
    // With no context bound, the creation's reference was the last one, and the drawable must not
    // be touched again.
    if (dropDrawableReference(drawable)) return;

    // It serves its bound contexts as a drawable of no size. The system will reuse both handles.
    drawable->window = nullptr;
    drawable->dc = nullptr;
    setClientArea(drawable, {0, 0}, 0, 0);
    // With no rectangle left, nothing counts as visible to a context that is still bound.
    drawable->buffers.clipCount = 0;
}

void __wglCallPaletteHook(GlDrawable* drawable) {
    if (drawable->paletteChangedProc) drawable->paletteChangedProc(drawable);
}

void __wglFreeBuffers(GlDrawable* drawable) {
    GlDrawableBuffers* buffers = &drawable->buffers;
    DrawableGuard guard(buffers->lock);
    for (const BufferSlot& slot : kBufferSlots) {
        GlBuffer* buffer = &(buffers->*slot.buffer);
        // Some slots have no free procedure, such as the front buffer that holds an application's
        // bitmap, and are passed over.
        if (buffer->free) buffer->free(buffer, buffers);
    }
}

// No format that the chip offers has a palette.
void __wglPaletteChanged(GlDrawable*) {}

}  // namespace sarne
