// The driver's record behind each context that the loader knows, and the list of them. Everything here runs under the
// global lock.
#pragma once

#include "drawable.h"
#include "icd/exports.h"

namespace sarne {

// `flags`: all but the last are news that the context's next drawable lock passes on.
enum : uint32_t {
    kHandleDrawableChanged = 0x01,  // moved or resized
    kHandleWindowDestroyed = 0x02,
    kHandleSwapped = 0x04,
    kHandleDisplayChanged = 0x08,  // video memory has lost its contents, and pixels may have another size
    kHandleBusy = 0x10,            // being bound or released
};

constexpr DWORD kNoThread = 0xFFFFFFFF;

struct GlContextHandle {
    GlContextHandle* prev;
    GlContextHandle* next;
    GlContextHandle* nextBound;  // on the same drawable
    GlContext* context;
    GlPixelFormatInfo* formatInfo;
    bool isCurrent;
    DWORD ownerThread;
    uint32_t flags;
    GlHandleValue value;
    HWND window;
    HDC ownDC;
    PIXELFORMATDESCRIPTOR descriptor;
    int32_t pixelFormat;
    GlSetProcTable setProcTable;
    GlDrawable* drawable;  // null unless current
};

// The dummy context's handle, with the value 0, heads the list.
extern GlContextHandle gDummyHandle;

void __wglLinkContextHandle(GlContextHandle* handle);
void __wglUnlinkContextHandle(GlContextHandle* handle);
GlContextHandle* __wglFindContextHandle(GlHandleValue value);
GlContextHandle* __wglFindNextHandleForWindow(HWND window, GlContextHandle* after);

void __wglBindHandleToDrawable(GlContextHandle* handle, GlDrawable* drawable);
void __wglUnbindHandleFromDrawable(GlContextHandle* handle, GlDrawable* drawable);
void flagBoundHandles(GlDrawable* drawable, uint32_t flag);

bool __wglCreateGlContext(GlContextHandle* handle);
bool __wglDestroyGlContext(GlContextHandle* handle);

// Makes the context current on the calling thread, drawing into the drawable. A failure changes nothing.
bool bindHandle(GlContextHandle* handle, GlDrawable* drawable);
// Undoes that, on the same thread. False while a primitive is open.
bool releaseHandle(GlContextHandle* handle);

void __wglDeleteAllContextHandles();

}  // namespace sarne
