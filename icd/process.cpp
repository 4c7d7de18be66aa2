// DllMain, and what loading and unloading the driver set up and take down.
#include "icd/process.h"

#include "context.h"
#include "device.h"
#include "icd/context_handle.h"
#include "icd/drawables.h"
#include "icd/error_log.h"
#include "icd/exports.h"
#include "icd/heap.h"
#include "icd/locks.h"
#include "icd/threads.h"

namespace sarne {

// Sets the driver up when the system loads it, takes it down at unloading, and passes on the
// coming and going of threads. A failed attach is undone by the same detach that unloading uses,
// with `gNeedsDetach` keeping the work from being done twice.
HINSTANCE gInstance;
bool gIsWin9x;
bool gProcessDetached;
GlContext* gDummyContext;

namespace {

// True from the first thing set up to the end of the detach. The system may detach a driver whose attach failed.
bool gNeedsDetach;

bool __wglCheckPlatform() {
    OSVERSIONINFOA version{};
    // GetVersionExA fails unless the structure states its own size.
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version)) return false;
    gIsWin9x = version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    return true;
}

bool __glFreeDummyContext(GlContext* ctx) {
    ctx->allocators.free(ctx, ctx);
    return true;
}

// Allocates only the bytes before `hw`, zeroed, so nothing may touch that member or what follows
// it in this context. The allocator table is copied in because the destroy function frees the
// context through it.
GlContext* __glCreateDummyContext(const GlAllocatorTable* allocators, const GlPixelFormatInfo* format) {
    auto* ctx = static_cast<GlContext*>(allocators->calloc(nullptr, 1, offsetof(GlContext, hw)));
    if (!ctx) return nullptr;
    ctx->allocators = *allocators;
    ctx->format = *format;
    ctx->ops.destroy = __glFreeDummyContext;
    return ctx;
}

bool __wglInitDummyContext() {
    ScopedGlobalLock lock;
    const GlPixelFormatInfo noFormat{};
    gDummyContext = gDummyHandle.context = __glCreateDummyContext(&gAllocatorTable, &noFormat);
    if (!gDummyContext) return false;
    gDummyContext->allocators.handle = &gDummyHandle;
    return true;
}

bool attachDevice() { return !gDevice->processAttach || gDevice->processAttach(GetCurrentThreadId()); }

}  // namespace

// A failed platform check returns at once, as nothing needs undoing yet. The flag is set only once
// the lock exists, because detach deletes that lock.
bool __wglProcessAttach(HINSTANCE instance) {
    gInstance = instance;
    if (!__wglCheckPlatform()) return false;
    __wglInitGlobalLock();
    gNeedsDetach = true;
    gProcessDetached = false;
    __wglReadErrorLogSwitch();
    __wglInitThreadList();
    // The order matters: each step runs only if those before it succeeded.
    if (allocateThreadSlots() && __wglInitDummyContext() && attachThread(instance) && attachDevice()) return true;
    __wglProcessDetach();
    return false;
}

bool __wglProcessDetach() {
    if (!gNeedsDetach) return true;
    __wglDeleteAllContextHandles();
    // From here on DllMain answers thread notifications with success and does nothing else.
    gDummyContext = nullptr;
    __wglReleaseAllDrawables();
    // A refusal by the device leaves `gNeedsDetach` set, so a later call runs the whole detach
    // again.
    if (gDevice->processDetach && !gDevice->processDetach(GetCurrentThreadId())) return false;
    detachAllThreads();
    freeThreadSlots();
    __wglDeleteGlobalLock();
    gNeedsDetach = false;
    gProcessDetached = true;
    return true;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
    switch (reason) {
    case DLL_PROCESS_ATTACH: return __wglProcessAttach(instance);
    case DLL_PROCESS_DETACH: return __wglProcessDetach();
    // Without a dummy context the driver is not set up, and threads need nothing from it.
    case DLL_THREAD_ATTACH: return !gDummyContext || attachThread(instance);
    case DLL_THREAD_DETACH: return !gDummyContext || __wglThreadDetach();
    default: return TRUE;
    }
}

}  // namespace sarne
