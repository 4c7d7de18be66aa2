// The hook sees every message sent to a window of its thread, before the window does. The contexts that draw into that
// window may be current on other threads, so news reaches them as flags on their handles.
#include "icd/message_hook.h"

#include "context.h"
#include "device.h"
#include "icd/context_handle.h"
#include "icd/drawables.h"
#include "icd/error_log.h"
#include "icd/locks.h"
#include "icd/process.h"
#include "icd/window_geometry.h"

namespace sarne {
namespace {

struct DisplayMode {
    uint32_t bitsPerPixel, width, height;
    bool operator==(const DisplayMode&) const = default;
};

DisplayMode gDisplayMode;  // as last reported

// Runs the action on the window's drawable, under the global lock. False when there is none.
template <class Action>
bool withDrawable(HWND window, Action action) {
    ScopedGlobalLock lock;
    GlDrawable* drawable = findWindowDrawable(window);
    if (drawable) action(drawable);
    return drawable;
}

void onDisplayChange(const CWPSTRUCT& message) {
    const DisplayMode mode{message.wParam, LOWORD(message.lParam), HIWORD(message.lParam)};
    if (mode == gDisplayMode) return;
    gDisplayMode = mode;
    gDevice->displayChanged();
    withDrawable(message.hwnd, [](GlDrawable* drawable) {
        flagBoundHandles(drawable, kHandleDisplayChanged);
        drawable->resizeDue = true;
        __wglRevalidateDrawable(drawable);
    });
}

// The system is about to draw the window's frame, and must not be overtaken by the engine.
void finishDrawing(GlDrawable* drawable) {
    if (!drawable->boundHandles) return;
    GlContext* ctx = drawable->boundHandles->context;
    if (ctx->procs.flushHw) ctx->procs.flushHw(ctx);
}

void observe(const CWPSTRUCT& message) {
    const HWND window = message.hwnd;
    switch (message.message) {
    case WM_DESTROY:
        withDrawable(window, [window](GlDrawable* drawable) { __wglOnWindowDestroyed(drawable, window); });
        break;
    case WM_WINDOWPOSCHANGED:
        if (!withDrawable(window, __wglRevalidateDrawable)) gDevice->displayChanged();
        break;
    case WM_PALETTECHANGED:
        if (!withDrawable(window, __wglCallPaletteHook)) gDevice->displayChanged();
        break;
    case WM_DISPLAYCHANGE: onDisplayChange(message); break;
    case WM_NCPAINT:
    case WM_NCACTIVATE: withDrawable(window, finishDrawing); break;
    case WM_POWERBROADCAST: __wglLogError("WM_POWERBROADCAST"); break;
    }
}

LRESULT CALLBACK __wglMessageHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code >= 0) observe(*reinterpret_cast<const CWPSTRUCT*>(lParam));
    const GlThreadRecord* record = currentThreadRecord();
    return CallNextHookEx(record ? record->hookHandle : nullptr, code, wParam, lParam);
}

}  // namespace

bool attachMessageHook(GlThreadRecord* record) {
    if (record->hookHandle) return true;
    record->hookHandle = SetWindowsHookExA(WH_CALLWNDPROC, __wglMessageHook, gInstance, GetCurrentThreadId());
    if (!record->hookHandle) __wglSetError("attachMessageHook", ERROR_DLL_INIT_FAILED);
    return record->hookHandle;
}

bool dettachMessageHook(GlThreadRecord* record) {
    if (!record->hookHandle) return true;
    if (!UnhookWindowsHookEx(record->hookHandle)) {
        __wglSetError("dettachMessageHook", ERROR_DLL_INIT_FAILED);
        return false;
    }
    record->hookHandle = nullptr;
    return true;
}

}  // namespace sarne
