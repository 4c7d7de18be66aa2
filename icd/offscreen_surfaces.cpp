// The back and depth buffers of a window. Each is an off-screen surface, or, when none can be created, padded system
// memory until the next resize tries again.
#include <algorithm>
#include <utility>

#include "chip/blit.h"
#include "chip/engine.h"
#include "device.h"
#include "icd/buffer.h"
#include "icd/drawables.h"
#include "icd/heap.h"
#include "icd/locks.h"
#include "icd/surfaces.h"

namespace sarne {
namespace {

bool isDepth(const GlBuffer* buffer, const GlDrawableBuffers* buffers) { return buffer == &buffers->depth; }

// False when DirectDraw objects; the surface is forgotten either way.
bool releaseSurface(GlBuffer* buffer, const char* step) {
    auto* surface = static_cast<IDirectDrawSurface*>(std::exchange(buffer->storage, nullptr));
    divertBuffer(buffer);
    if (!surface) return true;
    drainEngine();
    return succeeds(step, surface->Release());
}

GlUpdateResult __wglRetrySurfaceBuffer(GlBuffer* buffer, int32_t x, int32_t y, int32_t width, int32_t height,
                                       GlDrawableBuffers* buffers, uint32_t bit) {
    buffer->free(buffer, buffers);
    buffer->reinit(buffer, buffers, buffer->bitsPerPixel, buffer->fallbackInit);
    return buffer->update(buffer, x, y, width, height, buffers, bit);
}

bool fallBack(GlBuffer* buffer, int32_t x, int32_t y, int32_t width, int32_t height, GlDrawableBuffers* buffers,
              uint32_t bit) {
    buffers->front.inVideoMemory = false;  // the window stays on the software road from now on
    buffer->free(buffer, buffers);
    buffer->fallbackInit(buffer, buffers, buffer->bitsPerPixel);
    const auto updateMemory = std::exchange(buffer->update, __wglRetrySurfaceBuffer);
    return updateMemory(buffer, x, y, width, height, buffers, bit) != kUpdateFailed;
}

GlUpdateResult updateSurface(GlBuffer* buffer, int32_t x, int32_t y, int32_t width, int32_t height,
                             GlDrawableBuffers* buffers, uint32_t bit, const char* fallbackStep) {
    if (!buffer->lockState) buffer->lockState = allocRecord<SurfaceLockState>();
    if (!buffer->lockState || !releaseSurface(buffer, "DDraw: Update: Release")) return kUpdateFailed;

    buffer->width = roundUp(width, kEngineWidthUnit);
    buffer->height = height;
    placeInAlignedBox(buffer, buffers);
    const HRESULT created = createOffscreenSurface(buffer, buffers);
    if (created == DD_OK) return kUpdateDone;
    if (fallBack(buffer, x, y, buffer->width, height, buffers, bit)) return kUpdateFellBack;
    __wglLogDDrawError(fallbackStep, created);
    return kUpdateFailed;
}

GlUpdateResult __wglUpdateBackSurface(GlBuffer* buffer, int32_t x, int32_t y, int32_t width, int32_t height,
                                      GlDrawableBuffers* buffers, uint32_t bit) {
    const GlUpdateResult result =
        updateSurface(buffer, x, y, width, height, buffers, bit, "DDraw: Update: UpdateFallback");
    chooseSwapProc(buffers->self);
    return result;
}

GlUpdateResult __wglUpdateDepthSurface(GlBuffer* buffer, int32_t x, int32_t y, int32_t width, int32_t height,
                                       GlDrawableBuffers* buffers, uint32_t bit) {
    return updateSurface(buffer, x, y, width, height, buffers, bit, "DDraw: UpdateDepth: UpdateFallback");
}

// A surface's address stays good after the unlock, until the surface is lost. The engine addresses rows by the width,
// so the pitch that DirectDraw reports is not looked at.
bool learnAddress(GlBuffer* buffer, GlDrawableBuffers* buffers) {
    for (int attempt = 0; attempt < kLockAttempts && buffer->storage; ++attempt) {
        DDSURFACEDESC description = emptySurfaceDescription();
        const HRESULT result = surfaceOf(buffer)->Lock(nullptr, &description, DDLOCK_WAIT, nullptr);
        if (result != DD_OK) {
            recoverFromLock(buffer, buffers, result, "DDraw: Lock");
            continue;
        }
        void* address = lockStateOf(buffer)->address = description.lpSurface;
        uint8_t* base =
            static_cast<uint8_t*>(isDepth(buffer, buffers) ? alignUp(address, kEngineAddressUnit) : address);
        const int32_t rowBytes = buffer->width * buffer->video.bytesPerPixel;
        // A surface made while the drawable had yet to hear of a new display depth holds too few bytes for its rows.
        // It is made anew once the drawable knows the mode.
        const int64_t needed = (base - static_cast<uint8_t*>(address)) + int64_t{buffer->height} * rowBytes;
        if (needed > int64_t{description.lPitch} * description.dwHeight) {
            succeeds("DDraw: Lock(2)", surfaceOf(buffer)->Unlock(address));
            buffers->self->resizeDue = true;
            return false;
        }
        pointSurfaceAt(buffer, buffers, base, rowBytes);
        buffers->lost = !succeeds("DDraw: Lock(2)", surfaceOf(buffer)->Unlock(address));
        return true;
    }
    return false;
}

bool makeAddressable(GlBuffer* buffer, GlDrawableBuffers* buffers) {
    if (!buffer->storage || __hwIsBusy()) return false;
    if (lockStateOf(buffer)->locked && !buffers->lost && surfaceOf(buffer)->IsLost() == DD_OK) return true;
    return learnAddress(buffer, buffers);
}

void lockSurface(GlBuffer* buffer, GlDrawableBuffers* buffers) {
    const bool addressable = makeAddressable(buffer, buffers);
    if (SurfaceLockState* state = lockStateOf(buffer)) state->locked = addressable;
    if (addressable) {
        buffers->updateClipList(buffers);  // the engine's scissor comes from it, whichever buffer is drawn
    } else {
        buffers->lost = true;
        divertBuffer(buffer);
    }
}

void clearSurface(GlBuffer* buffer, GlDrawableBuffers* buffers, uint32_t value, int32_t x, int32_t y, int32_t width,
                  int32_t height) {
    if (width < 1 || height < 1) return;
    DrawableGuard guard(buffers->lock);
    const ScopedWin16Lock display;  // from learning the address to the end of the fill, as for drawing
    buffer->lock(buffer, buffers);
    if (buffer->reachable && buffer->inVideoMemory) {
        __hwFill(buffer, GlRect{x, y, x + width, y + height}.moved(buffer->xOffset, buffer->yOffset), value);
    }
    buffer->unlock(buffer, buffers);
}

void __wglFreeSurface(GlBuffer* buffer, GlDrawableBuffers*) {
    releaseSurface(buffer, "DDraw: Free");
    __wglFree(std::exchange(buffer->lockState, nullptr));
}

constexpr GlBufferProc __wglLockBackSurface = lockSurface;
constexpr GlBufferProc __wglLockDepthSurface = lockSurface;
constexpr GlBufferProc __wglUnlockBackSurface = needsNoLock;
constexpr GlBufferProc __wglUnlockDepthSurface = needsNoLock;
constexpr auto __wglClearBackSurface = clearSurface;
constexpr auto __wglClearDepthSurface = clearSurface;

constexpr BufferKind kBackSurface{__wglUpdateBackSurface, __wglLockBackSurface, __wglUnlockBackSurface,
                                  __wglClearBackSurface, __wglFreeSurface};
constexpr BufferKind kDepthSurface{__wglUpdateDepthSurface, __wglLockDepthSurface, __wglUnlockDepthSurface,
                                   __wglClearDepthSurface, __wglFreeSurface};

}  // namespace

HRESULT createOffscreenSurface(GlBuffer* buffer, GlDrawableBuffers* buffers) {
    // Every off-screen surface has the display's pixel format. A back buffer adopts it; a depth buffer takes as many
    // of those pixels as hold its row.
    const bool depth = isDepth(buffer, buffers);
    const int32_t displayBytesPerPixel = buffers->front.video.bytesPerPixel;
    if (!depth) buffer->video.bytesPerPixel = displayBytesPerPixel;
    const int32_t rowBytes = buffer->width * buffer->video.bytesPerPixel;
    const bool wantsVideoMemory = gDevice->flags & (depth ? kBufferDepth : kBufferBack);

    DDSURFACEDESC description = emptySurfaceDescription();
    description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    description.dwWidth = std::max((rowBytes + displayBytesPerPixel - 1) / displayBytesPerPixel, 1);
    description.dwHeight = std::max(buffer->height, 1);
    description.ddsCaps.dwCaps =
        DDSCAPS_OFFSCREENPLAIN | (wantsVideoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
    IDirectDrawSurface* surface;
    const HRESULT result = gDDraw->CreateSurface(&description, &surface, nullptr);
    if (result != DD_OK) return result;

    buffer->storage = surface;
    buffer->inVideoMemory = !(description.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY) && engineCanAddress(buffer, buffers);
    buffer->clear = buffer->inVideoMemory ? clearSurface : nullptr;
    lockStateOf(buffer)->locked = false;
    return DD_OK;
}

void __wglInitBackSurface(GlBuffer* buffer, GlDrawableBuffers* buffers, int32_t bitsPerPixel,
                          GlMemoryInitProc fallback) {
    initBuffer(buffer, buffers, bitsPerPixel, kBackSurface);
    buffer->reinit = __wglInitBackSurface;
    buffer->fallbackInit = fallback;
}

void __wglInitDepthSurface(GlBuffer* buffer, GlDrawableBuffers* buffers, int32_t bitsPerPixel,
                           GlMemoryInitProc fallback) {
    initBuffer(buffer, buffers, bitsPerPixel, kDepthSurface);
    buffer->reinit = __wglInitDepthSurface;
    buffer->fallbackInit = fallback;
}

}  // namespace sarne
