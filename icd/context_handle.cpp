// The life of a context handle: created, bound to a drawable on one thread, released, destroyed.
#include "icd/context_handle.h"

#include <utility>

#include "context.h"
#include "device.h"
#include "icd/drawables.h"
#include "icd/error_log.h"
#include "icd/heap.h"
#include "icd/locks.h"
#include "icd/pixel_formats.h"
#include "icd/process.h"
#include "icd/threads.h"
#include "icd/window_geometry.h"

namespace sarne {

// Keeps the handles in a doubly linked list behind gDummyHandle and moves them between unbound and
// current. bindHandle takes a reference to the drawable, makes the context current and enters the
// handle in the drawable's own list; leaveDrawable undoes this after a release, a failed bind or
// at process detach. That second list is guarded by the drawable's lock. A handle must be released
// before its context is destroyed, and unlinked before it is freed.
GlContextHandle gDummyHandle;

namespace {

// The handle must leave the drawable's list before the reference is dropped, since that may free
// the drawable. After a failed makeCurrent the handle was never in the list, and the unbinding
// finds nothing to do.
void leaveDrawable(GlContextHandle* handle) {
    GlDrawable* drawable = std::exchange(handle->drawable, nullptr);
    __wglUnbindHandleFromDrawable(handle, drawable);
    dropDrawableReference(drawable);
    handle->isCurrent = false;
    handle->window = nullptr;
    handle->ownerThread = kNoThread;
}

// At process detach nothing may refuse, and other threads' contexts cannot be asked.
void forceRelease(GlContextHandle* handle) {
    handle->flags |= kHandleBusy;
    // Only a context of this thread is told, and its answer is ignored. For one of another thread
    // just the handle's side is undone.
    if (handle->ownerThread == GetCurrentThreadId()) {
        __wglSetCurrentContext(handle->context);
        handle->context->ops.loseCurrent(handle->context);
        __wglSetCurrentContext(gDummyContext);
    }
    leaveDrawable(handle);
}

}  // namespace

// New handles go in right behind the dummy, which never leaves the list. So a linked handle has a
// `prev`, and unlinking needs no case for the head.
void __wglLinkContextHandle(GlContextHandle* handle) {
    handle->prev = &gDummyHandle;
    handle->next = std::exchange(gDummyHandle.next, handle);
    if (handle->next) handle->next->prev = handle;
}

void __wglUnlinkContextHandle(GlContextHandle* handle) {
    handle->prev->next = handle->next;
    if (handle->next) handle->next->prev = handle->prev;
}

GlContextHandle* __wglFindContextHandle(GlHandleValue value) {
    GlContextHandle* handle = &gDummyHandle;
    while (handle && handle->value != value) handle = handle->next;
    return handle;
}

// Passing the last result back as `after` walks through the handles of one window; null starts at
// the first real handle. A null window would match unbound handles and those on bitmaps.
GlContextHandle* __wglFindNextHandleForWindow(HWND window, GlContextHandle* after) {
    GlContextHandle* handle = after ? after->next : gDummyHandle.next;
    while (handle && handle->window != window) handle = handle->next;
    return handle;
}

void __wglBindHandleToDrawable(GlContextHandle* handle, GlDrawable* drawable) {
    DrawableGuard guard(drawable->buffers.lock);
    handle->nextBound = std::exchange(drawable->boundHandles, handle);
}

void __wglUnbindHandleFromDrawable(GlContextHandle* handle, GlDrawable* drawable) {
    DrawableGuard guard(drawable->buffers.lock);
    // `link` is the pointer that leads to the handle, so the first one needs no case of its own.
    // In a list A, B, C, unbinding B stops at A's `nextBound` and stores C there.
    GlContextHandle** link = &drawable->boundHandles;
    while (*link && *link != handle) link = &(*link)->nextBound;
    if (*link) *link = std::exchange(handle->nextBound, nullptr);
}

void flagBoundHandles(GlDrawable* drawable, uint32_t flag) {
    DrawableGuard guard(drawable->buffers.lock);
    for (GlContextHandle* handle = drawable->boundHandles; handle; handle = handle->nextBound) handle->flags |= flag;
}

bool __wglCreateGlContext(GlContextHandle* handle) {
    handle->formatInfo = allocRecord<GlPixelFormatInfo>();
    if (!handle->formatInfo) return false;
    __wglSummarisePixelFormat(handle->formatInfo, &handle->descriptor);
    // There is one table for all contexts, so it must name this handle just before createContext
    // gets it, with the global lock held throughout.
    gAllocatorTable.handle = handle;
    handle->context = gDevice->createContext(&gAllocatorTable, handle->formatInfo);
    if (!handle->context) __wglFree(handle->formatInfo);
    return handle->context;
}

bool __wglDestroyGlContext(GlContextHandle* handle) {
    if (!handle->context->ops.destroy(handle->context)) return false;
    __wglFree(handle->formatInfo);
    return true;
}

bool bindHandle(GlContextHandle* handle, GlDrawable* drawable) {
    GlContext* previous = currentContext();
    // Taken before the step that can fail; leaveDrawable gives it back on either path.
    ++drawable->refCount;
    handle->drawable = drawable;
    __wglRevalidateDrawable(drawable);
    handle->flags = kHandleBusy;
    handle->window = drawable->window;
    if (!handle->context->ops.makeCurrent(handle->context)) {
        __wglSetCurrentContext(previous);
        leaveDrawable(handle);
        return false;
    }
    __wglSetCurrentContext(handle->context);
    handle->isCurrent = true;
    handle->ownerThread = GetCurrentThreadId();
    __wglBindHandleToDrawable(handle, drawable);
    // An assignment, so news left from an earlier binding is dropped together with the busy mark,
    // and the first drawable lock learns of the new drawable.
    handle->flags = kHandleDrawableChanged;
    return true;
}

bool releaseHandle(GlContextHandle* handle) {
    // A loader that bound another context without releasing this one has left that other one in the slot.
    GlContext* ctx = handle->context;
    GlContext* previous = std::exchange(currentContextSlot(), ctx);

    // Batched primitives belong to this window, and must be drawn while its changes still reach the context.
    if (ctx->beginMode != kInsideBegin) ctx->procs.flush(ctx);

    handle->flags |= kHandleBusy;
    // A refusal takes back only the busy mark and the slot. The drawable, its reference and
    // waiting news stay as they were.
    if (!ctx->ops.loseCurrent(ctx)) {
        handle->flags &= ~kHandleBusy;
        __wglSetCurrentContext(previous);
        return false;
    }
    leaveDrawable(handle);
    // Another context that was found in the slot returns to it; the dummy follows only when the
    // released context was there itself.
    __wglSetCurrentContext(previous == ctx ? gDummyContext : previous);
    return true;
}

void __wglDeleteAllContextHandles() {
    ScopedGlobalLock lock;
    while (GlContextHandle* handle = gDummyHandle.next) {
        if (handle->isCurrent) forceRelease(handle);
        // A context that refuses ends the loop, because it would stay first in the list and be
        // tried without end.
        if (!__wglDestroyGlContext(handle)) return __wglSetError("wglDeleteContext", kErrorBackEnd);
        __wglUnlinkContextHandle(handle);
        __wglFree(handle);
    }
    // The dummy goes last, since forceRelease still puts it into the slot. The slot is emptied
    // before the destroy so that it does not keep a dead context.
    if (GlContext* dummy = std::exchange(gDummyHandle.context, nullptr)) {
        __wglSetCurrentContext(nullptr);
        if (!dummy->ops.destroy(dummy)) __wglSetError("wglDeleteContext", kErrorBackEnd);
    }
}

}  // namespace sarne
