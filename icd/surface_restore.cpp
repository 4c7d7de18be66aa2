// Getting surfaces back after the system has taken video memory away. Under the same display mode they can be
// restored; under another they must be replaced. Their contents are gone either way.
#include <utility>

#include "chip/texture_manager.h"
#include "context.h"
#include "icd/buffer.h"
#include "icd/context_handle.h"
#include "icd/drawables.h"
#include "icd/locks.h"
#include "icd/surfaces.h"

namespace sarne {
namespace {

enum class Restoration { kNotNeeded, kRestored, kWrongMode, kFailed };

Restoration tryRestore(IDirectDrawSurface* surface) {
    const HRESULT lost = surface->IsLost();
    if (lost != DDERR_SURFACELOST) {
        return succeeds("DDraw: RestoreSurface: IsLost", lost) ? Restoration::kNotNeeded : Restoration::kFailed;
    }
    const HRESULT result = surface->Restore();
    if (result == DDERR_WRONGMODE) return Restoration::kWrongMode;
    return succeeds("DDraw: RestoreSurface: Restore: failed", result) ? Restoration::kRestored : Restoration::kFailed;
}

// All windows share the primary surface, including one whose drawable is still being built and is not listed yet.
template <class Action>
void forEachWindow(GlDrawableBuffers* own, Action action) {
    action(own);
    for (GlDrawable* drawable = firstDrawable(); drawable; drawable = drawable->next) {
        GlDrawableBuffers* buffers = &drawable->buffers;
        if (buffers != own && !buffers->formatInfo->memoryDrawable) action(buffers);
    }
}

void replacePrimary(GlDrawableBuffers* own) {
    if (gPrimarySurface) succeeds("DDraw: RestoreSurface: Release (primary)", gPrimarySurface->Release());
    succeeds("DDraw: RestoreSurface: CreateSurface (primary)", createPrimarySurface());
    forEachWindow(own, [](GlDrawableBuffers* buffers) {
        buffers->front.storage = gPrimarySurface;
        divertBuffer(&buffers->front);
    });
}

void adoptPrimary(GlDrawableBuffers* buffers, const DDSURFACEDESC& mode) {
    GlBuffer* front = &buffers->front;
    buffers->videoBase = static_cast<uint8_t*>(mode.lpSurface);
    adoptDisplayMode(buffers, mode);
    alignForEngine(buffers, front->video.bytesPerPixel);
    buffers->self->resizeDue = true;  // the other buffers follow the screen's size and depth
    flagBoundHandles(buffers->self, kHandleDisplayChanged);
}

// Textures are lost with the primary. A context may draw with one that another has uploaded, so all go at once.
void evictEveryContextsTextures() {
    for (GlContextHandle* handle = gDummyHandle.next; handle; handle = handle->next) {
        GlContext* ctx = handle->context;
        if (GlHwTextureManager* manager = ctx->textures.manager) manager->evictAll(ctx, manager);
    }
}

void restorePrimary(GlDrawableBuffers* own) {
    const Restoration outcome = gPrimarySurface ? tryRestore(gPrimarySurface) : Restoration::kWrongMode;
    if (outcome == Restoration::kNotNeeded || outcome == Restoration::kFailed) return;
    evictEveryContextsTextures();
    if (outcome == Restoration::kWrongMode) replacePrimary(own);
    own->lost = true;
    if (!gPrimarySurface) return;

    DDSURFACEDESC mode = emptySurfaceDescription();
    const HRESULT locked = gPrimarySurface->Lock(nullptr, &mode, DDLOCK_WAIT, nullptr);
    if (!succeeds("DDraw: RestoreSurface: Get Video Base 1", locked)) {
        // A surface whose shape is unknown must not be drawn into; the next lock starts over.
        std::exchange(gPrimarySurface, nullptr)->Release();
        return forEachWindow(own, [](GlDrawableBuffers* buffers) { buffers->front.storage = nullptr; });
    }
    own->lost = !succeeds("DDraw: RestoreSurface: Get Video Base 2", gPrimarySurface->Unlock(mode.lpSurface));
    forEachWindow(own, [&mode](GlDrawableBuffers* buffers) { adoptPrimary(buffers, mode); });
}

void replaceOffscreenSurface(GlBuffer* buffer, GlDrawableBuffers* buffers) {
    auto* old = static_cast<IDirectDrawSurface*>(std::exchange(buffer->storage, nullptr));
    divertBuffer(buffer);
    buffers->self->resizeDue = true;  // which also brings a buffer back that finds no surface here
    DDSURFACEDESC shape = emptySurfaceDescription(), mode = emptySurfaceDescription();
    if (succeeds("DDraw: RestoreSurface: GetSurfaceDesc", old->GetSurfaceDesc(&shape))) {
        buffer->height = shape.dwHeight;
        if (buffer == &buffers->back) buffer->width = shape.dwWidth;  // a depth surface's is in the old mode's pixels
    }
    if (succeeds("DDraw: RestoreSurface: Release", old->Release()) &&
        succeeds("__wglDDrawRestoreSurface: GetDisplayMode", gDDraw->GetDisplayMode(&mode))) {
        adoptDisplayMode(buffers, mode);
        succeeds("DDraw: RestoreSurface: CreateSurface", createOffscreenSurface(buffer, buffers));
    }
}

}  // namespace

void __wglDDrawRestoreSurface(GlBuffer* buffer, GlDrawableBuffers* buffers) {
    DrawableGuard guard(buffers->lock);
    // The primary comes first whichever surface is asked for: it tells the new mode and where video memory starts.
    restorePrimary(buffers);
    if (buffer == &buffers->front || !buffer->storage) return;
    lockStateOf(buffer)->locked = false;
    if (tryRestore(surfaceOf(buffer)) == Restoration::kWrongMode) replaceOffscreenSurface(buffer, buffers);
}

void recoverFromLock(GlBuffer* buffer, GlDrawableBuffers* buffers, HRESULT result, const char* step) {
    if (result == DDERR_SURFACELOST) {
        __wglDDrawRestoreSurface(buffer, buffers);
    } else if (result != DDERR_SURFACEBUSY) {
        __wglLogDDrawError(step, result);
    }
}

}  // namespace sarne
