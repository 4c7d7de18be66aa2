// The driver's record of each window or memory bitmap that contexts draw into, and the list of them. Everything here
// runs under the global lock.
#pragma once

#include <windows.h>

#include "drawable.h"

namespace sarne {

struct GlContextHandle;

using GlSwapProc = bool (*)(GlDrawable* drawable);

struct GlDrawable {
    GlDrawable* prev;
    GlDrawable* next;
    GlContextHandle* boundHandles;
    HDC dc;
    HWND window;  // null for a bitmap, and once the window is destroyed

    // The client area. A bitmap lies at (0, 0).
    POINT screenOrigin;
    GlRect screenRect;
    int32_t width, height;
    int32_t clientWidth, clientHeight;
    bool resizeDue;  // the buffers must be made anew even if the window has not changed

    int32_t pixelFormat;  // 0 until DrvSetPixelFormat

    RGNDATA* swapHints;
    int32_t swapHintCapacity;

    GlRect scissorBox;
    bool scissorSet;  // since the clip list was last fetched

    // Kept from one fetch of the clip list to the next, so that a steady frame allocates nothing.
    int32_t clipCapacity;
    RGNDATA* clipRegion;
    DWORD clipRegionBytes;

    void (*freeBuffersProc)(GlDrawable* drawable);
    void (*paletteChangedProc)(GlDrawable* drawable);
    GlSwapProc swapProc;  // one of the next two
    GlSwapProc blitSwapProc;
    GlSwapProc copySwapProc;

    GlDrawableBuffers buffers;
    int32_t refCount;  // one from creation, which the window's destruction drops, and one for each bound handle
};

GlDrawable* firstDrawable();

// A drawable with a window goes by the window, a bitmap by its device context.
GlDrawable* __wglFindDrawable(HDC dc, HWND window);
inline GlDrawable* findWindowDrawable(HWND window) { return __wglFindDrawable(nullptr, window); }

GlDrawable* __wglCreateDrawable(HDC dc, HWND window, const GlPixelFormatInfo* format);
GlDrawable* __wglFindOrCreateDrawable(HDC dc, HWND window, const GlPixelFormatInfo* format);

// True when that was the last reference; the drawable and its lock are gone then.
bool dropDrawableReference(GlDrawable* drawable);
void __wglReleaseAllDrawables();

void __wglOnWindowDestroyed(GlDrawable* drawable, HWND window);
void __wglCallPaletteHook(GlDrawable* drawable);

// For the device table.
void __wglFreeBuffers(GlDrawable* drawable);
void __wglPaletteChanged(GlDrawable* drawable);

}  // namespace sarne
