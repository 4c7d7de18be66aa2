// The exported entry points that create, delete, bind, release, copy and share contexts. They check what the loader
// passes, report refusals, and leave the work to the handles and the context's operations.
#include "context.h"
#include "core/dispatch.h"
#include "icd/context_handle.h"
#include "icd/dib_buffers.h"
#include "icd/drawables.h"
#include "icd/error_log.h"
#include "icd/exports.h"
#include "icd/heap.h"
#include "icd/locks.h"
#include "icd/pixel_formats.h"
#include "icd/process.h"
#include "icd/threads.h"

namespace sarne {
namespace {

// Turns the loader's numeric values into handle records, checks that thread, drawable and pixel
// format fit, and hands the work to the handle functions or the context's `ops` table. Creation
// completes a record before linking it, so a lookup cannot find one half made; deletion destroys
// the context before it unlinks and frees the record. Binding finds or creates the drawable of the
// DC, releases the handle from its former drawable, and then binds it. Lookups, list changes and
// the value counter all run under the global lock.
constexpr const char* kSetContextName = "wglDrvCliSetContext";

// Starts at 1 because 0 is the dummy handle's value. A value is used up even when the creation
// then fails.
GlHandleValue gNextHandleValue = 1;

// Reports an error, and gives the zero, FALSE or null with which an entry point fails.
template <class Result = BOOL>
Result refuse(const char* call, uint32_t code) {
    __wglSetError(call, code);
    return Result{};
}

// The value 0 names no context.
GlContextHandle* findRealHandle(GlHandleValue value) { return value ? __wglFindContextHandle(value) : nullptr; }

// A context that is current on the calling thread passes, so that thread may delete it or bind it
// again.
bool isCurrentElsewhere(const GlContextHandle* handle) {
    return handle->isCurrent && handle->ownerThread != GetCurrentThreadId();
}

// Must succeed before completeHandle runs, because the context's format summary is made from this
// descriptor. For a layer other than 0, the main plane's description is filled in first and then
// handed on to describeLayerFormat.
bool describeContextFormat(GlContextHandle* handle, HDC dc, int layer) {
    PIXELFORMATDESCRIPTOR* descriptor = &handle->descriptor;
    if (!DescribePixelFormat(dc, handle->pixelFormat, sizeof *descriptor, descriptor)) return false;
    descriptor->iLayerType = PFD_MAIN_PLANE;
    return layer == 0 || describeLayerFormat(dc, handle->pixelFormat, layer, descriptor);
}

// The handle gets a DC of its own for the same window, or a compatible memory DC, and so does not
// depend on how long the application keeps `dc`. Other kinds, such as metafile DCs, are refused.
bool acquireOwnDC(GlContextHandle* handle, HDC dc) {
    switch (GetObjectType(dc)) {
    case OBJ_DC: handle->ownDC = GetDC(WindowFromDC(dc)); return true;
    case OBJ_MEMDC: handle->ownDC = CreateCompatibleDC(dc); return true;
    default: return false;
    }
}

// The two kinds end differently: what GetDC gave must go back through ReleaseDC, and what
// CreateCompatibleDC made must be deleted.
void returnOwnDC(HDC dc) {
    switch (GetObjectType(dc)) {
    case OBJ_DC: ReleaseDC(WindowFromDC(dc), dc); break;
    case OBJ_MEMDC: DeleteDC(dc); break;
    }
}

// Linking comes last, so a failure has no list entry to undo. If the DC is refused the context is
// destroyed again, and the record itself is left for the caller to free.
bool completeHandle(GlContextHandle* handle, HDC dc) {
    handle->ownerThread = kNoThread;
    handle->value = gNextHandleValue++;
    if (!__wglCreateGlContext(handle)) return false;
    if (!acquireOwnDC(handle, dc)) {
        __wglDestroyGlContext(handle);
        return false;
    }
    __wglLinkContextHandle(handle);
    return true;
}

// The drawable to which the handle may be bound, or null with the reason reported.
GlDrawable* drawableToBind(GlContextHandle* handle, HDC dc, bool isWindowDC) {
    const HWND window = isWindowDC ? WindowFromDC(dc) : nullptr;
    const bool hasTarget = isWindowDC ? window != nullptr : GetCurrentObject(dc, OBJ_BITMAP) != nullptr;
    if (!handle || !hasTarget) return refuse<GlDrawable*>(kSetContextName, ERROR_INVALID_HANDLE);
    if (isCurrentElsewhere(handle)) return refuse<GlDrawable*>(kSetContextName, ERROR_INVALID_PARAMETER);

    GlDrawable* drawable = __wglFindOrCreateDrawable(dc, window, handle->formatInfo);
    if (!drawable) return refuse<GlDrawable*>(kSetContextName, ERROR_INVALID_HANDLE);
    // The drawable may have been built earlier for another context. Two contexts can share it only
    // if their format numbers agree.
    if (drawable->pixelFormat != handle->pixelFormat) {
        return refuse<GlDrawable*>(kSetContextName, ERROR_INVALID_PIXEL_FORMAT);
    }
    return drawable;
}

// A bitmap is bound anew every time, because the application may have selected another. So is a context whose table a
// call with the value 0 has emptied.
bool isAlreadyBound(const GlContextHandle* handle, const GlDrawable* drawable) {
    const GlContext* ctx = handle->context;
    return ctx == currentContext() && handle->drawable == drawable && drawable->window &&
           ctx->liveDispatch.entries.Begin != gNoContextDispatch.entries.Begin;
}

}  // namespace

GlHandleValue APIENTRY DrvCreateContext(HDC dc) { return DrvCreateLayerContext(dc, 0); }

GlHandleValue APIENTRY DrvCreateLayerContext(HDC dc, int layer) {
    constexpr const char* kName = "wglCreateLayerContext";
    const int format = GetPixelFormat(dc);
    __wglGetCurrentContext();
    // GetPixelFormat gives 0 for a DC on which no format has been set.
    if (format == 0) return refuse(kName, ERROR_INVALID_PIXEL_FORMAT);

    auto* handle = allocRecord<GlContextHandle>();
    if (!handle) return refuse(kName, ERROR_NOT_ENOUGH_MEMORY);
    handle->pixelFormat = format;
    if (!describeContextFormat(handle, dc, layer)) {
        __wglFree(handle);
        return refuse(kName, ERROR_INVALID_PIXEL_FORMAT);
    }

    // Until here the record was known to this call alone. The value counter, the shared allocator
    // table and the handle list need the lock.
    ScopedGlobalLock lock;
    if (completeHandle(handle, dc)) return handle->value;
    __wglFree(handle);
    return refuse("wglCreateContext", kErrorBackEnd);
}

BOOL APIENTRY DrvDeleteContext(GlHandleValue value) {
    // Tested before the lock or the thread's context is touched, so a late call reports success
    // and does nothing else.
    if (gProcessDetached) return TRUE;
    __wglGetCurrentContext();
    ScopedGlobalLock lock;
    GlContextHandle* handle = findRealHandle(value);
    if (!handle) return refuse("wglDeleteContext", ERROR_INVALID_HANDLE);
    if (isCurrentElsewhere(handle)) return FALSE;
    // Releasing drops the drawable and takes the context out of the thread's slot. While a
    // primitive is open this refuses, and the context lives on.
    if (handle->isCurrent && !releaseHandle(handle)) return FALSE;
    // If the context refuses to go, the handle is still linked and keeps its DC, so the value
    // stays valid.
    if (!__wglDestroyGlContext(handle)) return refuse("wglDeleteContext", kErrorBackEnd);
    returnOwnDC(handle->ownDC);
    __wglUnlinkContextHandle(handle);
    __wglFree(handle);
    return TRUE;
}

// Releasing whatever other context is current is the loader's business.
GlDispatchTable* APIENTRY DrvSetContext(HDC dc, GlHandleValue value, GlSetProcTable setProcTable) {
    ScopedGlobalLock lock;
    __wglGetCurrentContext();
    // The value 0 finds the dummy handle, so `handle` is not null in the branch for 0 below. An
    // unknown value gives null, which drawableToBind refuses.
    GlContextHandle* handle = __wglFindContextHandle(value);
    const DWORD type = GetObjectType(dc);
    if (type != OBJ_DC && type != OBJ_MEMDC) return nullptr;

    // The context stays bound and only the dispatch table is replaced; isAlreadyBound notices this
    // when the same context is set again.
    if (value == 0) {
        handle->setProcTable = setProcTable;
        __glLoadNoContextTable();
        return __glGetDispatchTable();
    }

    GlDrawable* drawable = drawableToBind(handle, dc, type == OBJ_DC);
    if (!drawable) return nullptr;
    if (isAlreadyBound(handle, drawable)) return __glGetDispatchTable();
    // This cannot free `drawable`, even if the handle was bound to that very one: a drawable that
    // can still be found holds the reference from its creation.
    if (handle->isCurrent && !releaseHandle(handle)) return nullptr;
    // Comes after the release, so a bitmap that does not fit leaves the context unbound.
    if (type == OBJ_MEMDC && !readSelectedBitmap(drawable)) {
        return refuse<GlDispatchTable*>(kSetContextName, ERROR_INVALID_HANDLE);
    }
    handle->setProcTable = setProcTable;
    return bindHandle(handle, drawable) ? __glGetDispatchTable() : nullptr;
}

// The value can only name the current context.
BOOL APIENTRY DrvReleaseContext(GlHandleValue) {
    ScopedGlobalLock lock;
    GlContext* ctx = __wglGetCurrentContext();
    // With the dummy context in the slot there is nothing to release, and the call succeeds.
    // Otherwise the handle comes from the allocator table with which the context was created.
    return ctx == gDummyContext || releaseHandle(ctx->allocators.handle);
}

BOOL APIENTRY DrvCopyContext(GlHandleValue source, GlHandleValue destination, UINT mask) {
    constexpr const char* kName = "DrvCopyContext";
    ScopedGlobalLock lock;
    const GlContext* current = __wglGetCurrentContext();
    const GlContextHandle* from = findRealHandle(source);
    const GlContextHandle* to = findRealHandle(destination);
    if (!from || !to) return refuse(kName, ERROR_INVALID_HANDLE);
    // Only the destination is compared with the current context; the source may be current.
    if (to->context == current) return refuse(kName, ERROR_ACCESS_DENIED);
    // The copy ignores mask bits that name no group, as glPushAttrib does: later headers spell all groups 0xFFFFFFFF.
    const auto copyAttribs = to->context->ops.copyAttribs;
    // The destination comes first here, the reverse of the entry point's order. A context without
    // this operation makes the call fail with no error set.
    return copyAttribs && copyAttribs(to->context, from->context, mask);
}

BOOL APIENTRY DrvShareLists(GlHandleValue giver, GlHandleValue taker) {
    constexpr const char* kName = "DrvShareLists";
    ScopedGlobalLock lock;
    __wglGetCurrentContext();
    const GlContextHandle* from = findRealHandle(giver);
    const GlContextHandle* to = findRealHandle(taker);
    if (!from || !to) return refuse(kName, ERROR_INVALID_HANDLE);
    // A context shares its lists with itself already, so the operation is not asked to join one
    // context to itself.
    if (from == to) return TRUE;
    return to->context->ops.shareLists(to->context, from->context) || refuse(kName, ERROR_INVALID_PARAMETER);
}

}  // namespace sarne
