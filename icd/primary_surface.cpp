// The front buffer of a window. It has the whole screen's size; a lock aims `base` at the window, wherever that is.
#include "chip/blit.h"
#include "chip/engine.h"
#include "icd/buffer.h"
#include "icd/clip_rects.h"
#include "icd/drawables.h"
#include "icd/heap.h"
#include "icd/locks.h"
#include "icd/surfaces.h"

namespace sarne {
namespace {

bool gPrimaryLocked;

// Video memory starts at the primary surface, and only a lock tells its address.
bool learnVideoBase(GlBuffer* buffer, GlDrawableBuffers* buffers, const char* lockStep, const char* unlockStep) {
    IDirectDrawSurface* surface = surfaceOf(buffer);
    DDSURFACEDESC description = emptySurfaceDescription();
    if (!surface || !succeeds(lockStep, surface->Lock(nullptr, &description, DDLOCK_WAIT, nullptr))) return false;
    buffers->videoBase = static_cast<uint8_t*>(description.lpSurface);
    adoptDisplayMode(buffers, description);
    return succeeds(unlockStep, surface->Unlock(description.lpSurface));
}

bool createClipper(SurfaceLockState* state, HWND window) {
    IDirectDrawClipper* clipper;
    if (!succeeds("Update: CreateClipper", gDDraw->CreateClipper(0, &clipper, nullptr))) return false;
    if (!succeeds("Update: SetHWND", clipper->SetHWnd(0, window))) {
        clipper->Release();
        return false;
    }
    state->clipper = clipper;
    return true;
}

// Locks the part of the window that is on the screen. `base` is the corner of the aligned box even when that is not.
bool lockWindowArea(GlBuffer* buffer, GlDrawableBuffers* buffers) {
    const GlRect& window = buffers->self->screenRect;
    for (int attempt = 0; attempt < kLockAttempts && buffer->storage; ++attempt) {
        const GlRect shown = clampRect(window, {0, 0, buffer->width, buffer->height});
        if (shown.empty()) return false;
        RECT area{shown.left, shown.top, shown.right, shown.bottom};
        DDSURFACEDESC description = emptySurfaceDescription();
        const HRESULT result = surfaceOf(buffer)->Lock(&area, &description, DDLOCK_WAIT, nullptr);
        if (result != DD_OK) {
            recoverFromLock(buffer, buffers, result, "DDraw: LockPrimary: Lock");
            continue;
        }
        lockStateOf(buffer)->address = description.lpSurface;
        const uintptr_t skipped = (shown.top - buffers->originY) * description.lPitch +
                                  (shown.left - buffers->originX) * buffer->video.bytesPerPixel;
        const uintptr_t base = reinterpret_cast<uintptr_t>(description.lpSurface) - skipped;
        pointSurfaceAt(buffer, buffers, reinterpret_cast<void*>(base), description.lPitch);
        return true;
    }
    return false;
}

void __wglLockPrimary(GlBuffer* buffer, GlDrawableBuffers* buffers) {
    if (gPrimaryLocked) return;
    if (!buffer->storage) __wglDDrawRestoreSurface(buffer, buffers);
    gPrimaryLocked = buffer->lockState && !__hwIsBusy() && lockWindowArea(buffer, buffers);
    buffers->lost = !gPrimaryLocked;
    if (gPrimaryLocked) {
        buffers->updateClipList(buffers);
    } else {
        divertBuffer(buffer);
    }
}

void __wglUnlockPrimary(GlBuffer* buffer, GlDrawableBuffers* buffers) {
    if (!gPrimaryLocked) return;
    gPrimaryLocked = false;
    if (!succeeds("DDraw: UnlockPrimary", surfaceOf(buffer)->Unlock(lockStateOf(buffer)->address)))
        buffers->lost = true;
}

void __wglClearPrimary(GlBuffer* buffer, GlDrawableBuffers* buffers, uint32_t value, int32_t x, int32_t y,
                       int32_t width, int32_t height) {
    if (width < 1 || height < 1) return;
    DrawableGuard guard(buffers->lock);
    buffers->self->scissorSet = true;  // have the lock fetch the clip list
    buffer->lock(buffer, buffers);
    for (int32_t i = 0; buffer->reachable && i < buffers->clipCount; ++i) {
        const GlRect piece = clampRect(buffers->clipRects[i], {x, y, x + width, y + height});
        if (!piece.empty()) __hwFill(buffer, piece.moved(buffer->xOffset, buffer->yOffset), value);
    }
    buffer->unlock(buffer, buffers);
}

// A window that has once been beyond the engine stays on the software road.
void offerToEngine(GlBuffer* front, const GlDrawableBuffers* buffers) {
    const bool addressable = engineCanAddress(front, buffers);
    front->clear = addressable ? __wglClearPrimary : nullptr;
    front->inVideoMemory &= addressable;
}

GlUpdateResult __wglUpdatePrimary(GlBuffer* buffer, int32_t x, int32_t y, int32_t width, int32_t height,
                                  GlDrawableBuffers* buffers, uint32_t) {
    // The off-screen surfaces, which are made next, take the pixel size of the display as it is now.
    __wglDDrawRestoreSurface(buffer, buffers);
    if (!buffer->lockState) {
        if (!learnVideoBase(buffer, buffers, "UpdatePrimary: Lock", "UpdatePrimary: Unlock")) return kUpdateFailed;
        buffer->lockState = allocRecord<SurfaceLockState>();
    }
    SurfaceLockState* state = lockStateOf(buffer);
    if (!state || (!state->clipper && !createClipper(state, buffers->self->window))) return kUpdateFailed;
    divertBuffer(buffer);
    buffers->fullScreen = x == 0 && y == 0 && width == buffer->width && height == buffer->height;
    placeInAlignedBox(buffer, buffers);
    offerToEngine(buffer, buffers);
    return kUpdateDone;
}

// The surface itself belongs to the process.
void __wglFreePrimary(GlBuffer* buffer, GlDrawableBuffers* buffers) {
    SurfaceLockState* state = lockStateOf(buffer);
    if (state && state->clipper) {
        if (buffer->reachable) __wglUnlockPrimary(buffer, buffers);
        state->clipper->Release();
    }
    __wglFree(state);
    buffer->lockState = nullptr;
}

constexpr BufferKind kPrimary{__wglUpdatePrimary, __wglLockPrimary, __wglUnlockPrimary, __wglClearPrimary,
                              __wglFreePrimary};

}  // namespace

void adoptDisplayMode(GlDrawableBuffers* buffers, const DDSURFACEDESC& mode) {
    GlBuffer* front = &buffers->front;
    front->width = mode.dwWidth;
    front->height = mode.dwHeight;
    front->video.bytesPerPixel = bytesForBits(mode.ddpfPixelFormat.dwRGBBitCount);
    offerToEngine(front, buffers);
}

// What fails here leaves the buffer without a lock state, and its first update tries again.
void __wglInitDDrawPrimary(GlBuffer* buffer, GlDrawableBuffers* buffers) {
    initBuffer(buffer, buffers, buffers->formatInfo->colorBits, kPrimary);
    buffer->inVideoMemory = true;
    buffer->storage = gPrimarySurface;
    __wglDDrawRestoreSurface(buffer, buffers);
    if (!learnVideoBase(buffer, buffers, "__wglInitDDrawPrimary: Lock", "__wglInitDDrawPrimary: Unlock")) return;
    DDSURFACEDESC mode = emptySurfaceDescription();
    if (!succeeds("__wglInitDDrawPrimary: GetPixelFormat", gDDraw->GetDisplayMode(&mode))) return;
    adoptDisplayMode(buffers, mode);
    buffer->lockState = allocRecord<SurfaceLockState>();
}

}  // namespace sarne
