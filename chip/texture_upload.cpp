// Writes a texture's levels into its surface, one after the other from the largest.
#include "chip/engine.h"
#include "chip/texture_residency.h"
#include "icd/direct_draw.h"
#include "icd/locks.h"

namespace sarne {
namespace {

uint32_t gUploadCount;

// The chip addresses levels in units of eight bytes.
constexpr uint32_t kSmallestLevelBytes = 8;

int32_t log2AtLevel(int32_t log2Size, int32_t level) { return std::max(log2Size - level, 0); }

uint32_t chipLevelBytes(int32_t log2Width, int32_t log2Height, int32_t texelBytes, int32_t level) {
    const int32_t log2Texels = log2AtLevel(log2Width, level) + log2AtLevel(log2Height, level);
    return std::max<uint32_t>(kSmallestLevelBytes, texelBytes << log2Texels);
}

uint32_t chipLevelBytes(const GlHwTexture* texture, int32_t level) {
    return chipLevelBytes(texture->chipLog2Width, texture->chipLog2Height, texture->chipLevel(0)->texelBytes, level);
}

uint32_t chipChainBytes(const GlHwChipShape& shape, int32_t texelBytes) {
    uint32_t bytes = 0;
    for (int32_t level = 0; level < shape.levels; ++level) {
        bytes += chipLevelBytes(shape.log2Width, shape.log2Height, texelBytes, level);
    }
    return bytes;
}

// The chip wants the 2 x 2 level twice in a row.
int copiesOfLevel(const GlHwTexture* texture, int32_t level) {
    return texture->chipLog2Width - level == 1 && texture->chipLog2Height - level == 1 ? 2 : 1;
}

// Validation offers only complete textures, but a buffer lock may come between a new image and the next validation.
bool levelsFitTheirSlots(const GlHwTexture* texture, const GlHwChipShape& shape) {
    const GlTexLevel& base = *texture->levels[0];
    for (int32_t i = shape.firstLevel; i < shape.firstLevel + shape.levels; ++i) {
        const GlTexLevel& level = *texture->levels[i];
        if (level.storageFormat != base.storageFormat || level.width != 1 << log2AtLevel(base.log2Width, i) ||
            level.height != 1 << log2AtLevel(base.log2Height, i)) {
            return false;
        }
    }
    return true;
}

// Converts the chip's levels from `first` up to, but without, `end` into the surface that starts at `slot`.
void convertLevels(const GlContext* ctx, GlHwTexture* texture, uint8_t* slot, int32_t first, int32_t end) {
    const bool halveX = texture->chipLevel(0)->log2Width > texture->chipLog2Width;
    const bool halveY = texture->chipLevel(0)->log2Height > texture->chipLog2Height;
    for (int32_t i = 0; i < end; ++i) {
        GlHwTexLevel* level = texture->chipLevel(i);
        const uint32_t bytes = chipLevelBytes(texture, i);
        const int copies = copiesOfLevel(texture, i);
        // The first copy goes last, so that it is the one that `cpuAddress` names afterwards.
        for (int copy = copies - 1; copy >= 0 && i >= first; --copy) {
            level->cpuAddress = slot + copy * bytes;
            level->convert(level, halveX, halveY);
        }
        level->videoOffset = slot - ctx->drawable->videoBase;
        slot += copies * bytes;
    }
}

bool writeLevels(GlContext* ctx, GlHwTexture* texture, int32_t first, int32_t end) {
    if (engineUnavailable(ctx->hw)) return false;
    ctx->procs.flushHw(ctx);
    DDSURFACEDESC locked = emptySurfaceDescription();
    if (texture->surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr) != DD_OK) return false;

    // The surface is smaller than was meant when the display has changed its depth and the window has yet to notice.
    const bool fits = locked.lPitch * locked.dwHeight >= texture->surfaceBytes + kSurfaceSlack;
    if (fits) convertLevels(ctx, texture, static_cast<uint8_t*>(locked.lpSurface), first, end);
    return texture->surface->Unlock(locked.lpSurface) == DD_OK && fits;
}

bool __hwConvertTextureLevels(GlContext* ctx, GlHwTexture* texture, const GlHwChipShape& shape) {
    texture->chipFirstLevel = shape.firstLevel;
    texture->chipLog2Width = shape.log2Width;
    texture->chipLog2Height = shape.log2Height;
    texture->chipLevels = shape.levels;
    if (!writeLevels(ctx, texture, 0, shape.levels)) return false;
    texture->localVideoMemory = true;
    resendTextureRegisters(ctx, texture);
    return true;
}

// A surface that a failed upload left behind serves again if it is large enough.
bool provideSurface(GlContext* ctx, GlHwTexture* texture, uint32_t bytes) {
    if (texture->surfaceBytes < bytes) __hwMakeTextureNonResident(ctx, texture);
    if (!texture->surface) return __hwAllocTextureSurface(ctx, texture, bytes);
    return texture->surface->IsLost() == DD_OK || texture->surface->Restore() == DD_OK;
}

}  // namespace

bool __hwMakeTextureResident(GlContext* ctx, GlTextureObject* obj) {
    ScopedGlobalLock lock;
    GlHwTexture* texture = hwTexture(obj);
    if (texture->residency != kNotResident) return texture->residency == kResident;
    if (ctx->drawable->formatInfo->memoryDrawable) return false;
    const GlHwChipShape shape = chipShapeFor(texture);
    if (!levelsFitTheirSlots(texture, shape) ||
        !provideSurface(ctx, texture, chipChainBytes(shape, texture->hwLevel(shape.firstLevel)->texelBytes))) {
        return false;
    }

    if (!__hwConvertTextureLevels(ctx, texture, shape)) {
        texture->stamp = 0;
        return false;
    }
    texture->stamp = gUploadCount++;
    texture->residency = kResident;
    return true;
}

bool __hwUpdateTextureLevel(GlContext* ctx, GlTextureObject* obj, int32_t level) {
    ScopedGlobalLock lock;
    GlHwTexture* texture = hwTexture(obj);
    if (texture->residency != kResident) return false;
    // A level that the surface does not hold leaves nothing stale in it.
    const int32_t chipLevel = level - texture->chipFirstLevel;
    return chipLevel < 0 || chipLevel >= texture->chipLevels || writeLevels(ctx, texture, chipLevel, chipLevel + 1);
}

}  // namespace sarne
