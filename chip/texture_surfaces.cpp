// Allocates and evicts the DirectDraw surfaces of textures. A shared texture is on the list of whichever context
// uploaded it, while others draw with it on other threads, so the global lock guards all lists and surfaces.
#include <utility>

#include "chip/texture_residency.h"
#include "context.h"
#include "icd/direct_draw.h"
#include "icd/locks.h"

namespace sarne {
namespace {

// One failed allocation evicts this many more uploads after the oldest, so that the next few allocations succeed.
constexpr uint32_t kEvictionBand = 32;

GlHwTexture* textureOf(GlHwResidentLink* link) { return static_cast<GlHwTexture*>(link); }

void appendResident(GlHwResidentLink& sentinel, GlHwResidentLink* link) {
    *link = {&sentinel, sentinel.prevResident};
    sentinel.prevResident = sentinel.prevResident->nextResident = link;
}

void unlinkResident(GlHwResidentLink* link) {
    link->prevResident->nextResident = link->nextResident;
    link->nextResident->prevResident = link->prevResident;
    *link = {};
}

// DirectDraw hands out only rectangles in the screen's format, so the levels get enough rows of the window's width.
bool __hwCreateTextureSurface(GlContext* ctx, GlHwTextureManager* manager, GlHwTexture* texture, uint32_t bytes) {
    const GlBuffer& front = ctx->drawable->front;
    const uint32_t width = std::max(front.width, 1);
    DDSURFACEDESC description = emptySurfaceDescription();
    description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    description.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
    description.dwWidth = width;
    description.dwHeight = (bytes + kSurfaceSlack) / (width * front.video.bytesPerPixel) + 1;

    IDirectDrawSurface* surface = nullptr;
    const HRESULT result = manager->directDraw2 ? manager->directDraw2->CreateSurface(&description, &surface, nullptr)
                                                : manager->directDraw->CreateSurface(&description, &surface, nullptr);
    if (result != DD_OK) return false;
    texture->surface = surface;
    texture->surfaceBytes = bytes;
    return true;
}

bool __hwReleaseTextureSurface(GlContext* ctx, GlHwTexture* texture) {
    ctx->procs.flushHw(ctx);  // the engine may still be sampling it
    if (texture->residency != kSoftwareOnly) texture->residency = kNotResident;
    return std::exchange(texture->surface, nullptr)->Release() == 0;
}

// False when there was nothing to evict.
bool __hwEvictTextureBand(GlContext* ctx, GlHwTextureManager* manager) {
    GlHwResidentLink* const sentinel = &manager->sentinel;
    if (sentinel->nextResident == sentinel) return false;
    uint32_t oldest = UINT32_MAX;
    for (GlHwResidentLink* link = sentinel->nextResident; link != sentinel; link = link->nextResident) {
        oldest = std::min(oldest, textureOf(link)->stamp);
    }
    for (GlHwResidentLink* link = sentinel->nextResident; link != sentinel;) {
        GlHwTexture* texture = textureOf(std::exchange(link, link->nextResident));
        if (texture->stamp - oldest <= kEvictionBand) __hwMakeTextureNonResident(ctx, texture);
    }
    return true;
}

}  // namespace

bool __hwAllocTextureSurface(GlContext* ctx, GlHwTexture* texture, uint32_t bytes) {
    GlHwTextureManager* manager = ctx->textures.manager;
    while (!__hwCreateTextureSurface(ctx, manager, texture, bytes)) {
        if (!__hwEvictTextureBand(ctx, manager)) {
            texture->residency = kNoVideoMemory;
            return false;
        }
    }
    appendResident(manager->sentinel, texture);
    return true;
}

bool __hwMakeTextureNonResident(GlContext* ctx, GlTextureObject* obj) {
    ScopedGlobalLock lock;
    GlHwTexture* texture = hwTexture(obj);
    if (!texture->surface) return true;
    unlinkResident(texture);
    return __hwReleaseTextureSurface(ctx, texture);
}

bool __hwEvictAllTextures(GlContext* ctx, GlHwTextureManager* manager) {
    ScopedGlobalLock lock;
    bool allReleased = true;
    while (manager->sentinel.prevResident != &manager->sentinel) {
        allReleased &= __hwMakeTextureNonResident(ctx, textureOf(manager->sentinel.prevResident));
    }
    return allReleased;
}

}  // namespace sarne
