// A window's buffers in DirectDraw surfaces: the display's primary surface in front, and off-screen surfaces for the
// back and depth buffers. Everything here runs under the drawable lock.
#pragma once

#include "drawable.h"
#include "icd/direct_draw.h"

namespace sarne {

// The `lockState` of a surface buffer.
struct SurfaceLockState {
    bool locked;  // `address` is in use; an off-screen surface is unlocked at once, and its address kept
    void* address;
    IDirectDrawClipper* clipper;  // the primary's: only ever asked for the window's clip list
};

inline IDirectDrawSurface* surfaceOf(const GlBuffer* buffer) {
    return static_cast<IDirectDrawSurface*>(buffer->storage);
}
inline SurfaceLockState* lockStateOf(const GlBuffer* buffer) {
    return static_cast<SurfaceLockState*>(buffer->lockState);
}

// The engine counts row lengths in 8 pixels and addresses in 8 bytes.
constexpr int32_t kEngineWidthUnit = 8;
constexpr int32_t kEngineAddressUnit = 8;

// A row length has 9 bits in the engine's registers, and a coordinate 12.
constexpr int32_t kEngineMaxSize = 511 * kEngineWidthUnit;

// The engine knows pixels of 1, 2 and 4 bytes. It counts coordinates from the window's corner, even on the screen.
inline bool engineCanAddress(const GlBuffer* buffer, const GlDrawableBuffers* buffers) {
    return buffer->video.bytesPerPixel != 3 && buffers->width <= kEngineMaxSize && buffers->height <= kEngineMaxSize;
}

// False for a colour surface once the display's depth is no longer the pixel format's.
inline bool hasFormatsPixelSize(const GlBuffer* buffer) { return buffer->video.bytesPerPixel == buffer->bytesPerPixel; }

// Records the address that a lock has given, for the processor and for the engine.
void pointSurfaceAt(GlBuffer* buffer, const GlDrawableBuffers* buffers, void* base, int32_t pitchBytes);

// How often a lock is tried before the buffer is given up for this drawing operation.
constexpr int kLockAttempts = 16;

bool __wglSetupWindowBuffers(GlDrawable* drawable, const GlPixelFormatInfo* format);

// Aligns the drawable's buffers to the unit in which the engine counts addresses.
void alignForEngine(GlDrawableBuffers* buffers, int32_t bytesPerPixel);

// Makes the drawable swap by blit if the engine can read the back buffer, else by copy.
void chooseSwapProc(GlDrawable* drawable);

// primary_surface.cpp
void __wglInitDDrawPrimary(GlBuffer* buffer, GlDrawableBuffers* buffers);
void adoptDisplayMode(GlDrawableBuffers* buffers, const DDSURFACEDESC& mode);

// offscreen_surfaces.cpp
void __wglInitBackSurface(GlBuffer* buffer, GlDrawableBuffers* buffers, int32_t bitsPerPixel,
                          GlMemoryInitProc fallback);
void __wglInitDepthSurface(GlBuffer* buffer, GlDrawableBuffers* buffers, int32_t bitsPerPixel,
                           GlMemoryInitProc fallback);
// Gives a back or depth buffer without storage a surface of the buffer's size.
HRESULT createOffscreenSurface(GlBuffer* buffer, GlDrawableBuffers* buffers);

// surface_restore.cpp
void __wglDDrawRestoreSurface(GlBuffer* buffer, GlDrawableBuffers* buffers);
// Deals with the result of a lock that failed, so that another attempt can succeed.
void recoverFromLock(GlBuffer* buffer, GlDrawableBuffers* buffers, HRESULT result, const char* step);

// clip_list.cpp
void __wglUpdateClipList(GlDrawableBuffers* buffers);

}  // namespace sarne
