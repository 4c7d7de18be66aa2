// The texture manager's life, its texture factory, and the verdict on whether the chip can sample an image.
#include "chip/texture_manager.h"

#include <utility>

#include "chip/texel_formats.h"
#include "chip/texture_residency.h"
#include "context.h"
#include "core/memory.h"
#include "icd/direct_draw.h"
#include "pixel/texture/levels.h"

namespace sarne {
namespace {

constexpr int32_t kChipMaxLevels = kChipMaxLog2Size + 1;

void linkObject(GlHwTextureManager* manager, GlHwTexture* texture) {
    texture->nextObject = std::exchange(manager->objects, texture);
    texture->objectLink = &manager->objects;
    if (texture->nextObject) texture->nextObject->objectLink = &texture->nextObject;
}

void unlinkObject(GlHwTexture* texture) {
    if (!texture->objectLink) return;
    *texture->objectLink = texture->nextObject;
    if (texture->nextObject) texture->nextObject->objectLink = texture->objectLink;
    texture->nextObject = nullptr;
    texture->objectLink = nullptr;
    texture->owner = nullptr;
}

// The chip takes 256 texels a side, and colours of twice that: level 0 halved, or under a mipmap filter the levels from
// level 1 on. Indices cannot be halved, and the filter may change after the image, so index textures of 512 stay in
// software. The chip has no borders.
void judgeBaseLevel(GlHwTexture* texture, const GlHwTexelFormat* format) {
    const GlTexLevel& base = *texture->levels[0];
    const bool canBeHalved = base.baseFormat != GL_COLOR_INDEX;
    texture->fitsChip = format && base.border == 0 && texture->chainLevels <= kChipMaxLevels + canBeHalved;
    if (!texture->fitsChip) return;
    texture->chipFormat = format->chipCode;
}

uint8_t* __hwTexImageLevel(GlContext* ctx, GlTextureObject* obj, int32_t level, const GlTexImageShape& shape) {
    uint8_t* texels = __glAllocTexLevel(ctx, obj, level, shape);
    if (!texels) return nullptr;
    __hwMakeTextureNonResident(ctx, obj);

    GlHwTexture* texture = hwTexture(obj);
    const GlHwTexelFormat* format = ctx->textures.manager->lookupTexelFormat(obj->storageFormat->id);
    texture->hwLevel(level)->convert = format ? format->convert : nullptr;
    texture->hwLevel(level)->texelBytes = format ? format->pixelFormat.bits / 8 : 0;
    // The other levels are uploaded only when they match level 0.
    if (level == 0) judgeBaseLevel(texture, format);
    texture->residency = texture->fitsChip && !hasBorderColor(obj) ? kNotResident : kSoftwareOnly;
    return texels;
}

void __hwFreeTextureLevel(GlContext* ctx, GlTextureObject* obj, int32_t level) {
    __hwMakeTextureNonResident(ctx, obj);
    __glFreeTexLevel(ctx, obj, level);
}

// A surface that holds all levels serves filters without mipmaps as well, unless the texture is 512 texels a side,
// whose chip levels then start elsewhere.
void evictIfTheChipWantsOtherLevels(GlContext* ctx, GlTextureObject* obj) {
    const GlHwTexture* texture = hwTexture(obj);
    const GlHwChipShape wanted = chipShapeFor(texture);
    if (wanted.firstLevel != texture->chipFirstLevel || wanted.levels > texture->chipLevels) {
        __hwMakeTextureNonResident(ctx, obj);
    }
}

void __hwDeleteTextureObject(GlContext* ctx, GlTextureObject* obj) {
    GlHwTexture* texture = hwTexture(obj);
    unlinkObject(texture);
    for (int32_t level = 0; level < ctx->limits.maxTextureLevels; ++level) obj->freeLevel(ctx, obj, level);
    ctx->allocators.free(ctx, obj->palette.entries);
    ctx->allocators.free(ctx, texture->hwLevel(0));
    ctx->allocators.free(ctx, obj->levels);
    ctx->allocators.free(ctx, texture);
}

GlTextureObject* __hwCreateTextureObject(GlContext* ctx, GLuint name, int32_t targetIndex) {
    const int32_t levelCount = ctx->limits.maxTextureLevels;
    GlHwTexture* texture = nullptr;
    GlTexLevel** pointers = nullptr;
    GlHwTexLevel* records = nullptr;
    if (!allocateArray(ctx, texture, 1) || !allocateArray(ctx, pointers, levelCount) ||
        !allocateArray(ctx, records, levelCount)) {
        freeAndClear(ctx, pointers);
        freeAndClear(ctx, texture);
        return nullptr;
    }

    for (int32_t level = 0; level < levelCount; ++level) pointers[level] = &records[level];
    texture->levels = pointers;
    initTextureObject(ctx, texture, name, targetIndex);
    if (targetIndex == kTarget1D || targetIndex == kTarget2D) texture->allocLevel = __hwTexImageLevel;
    texture->freeLevel = __hwFreeTextureLevel;
    texture->destroy = __hwDeleteTextureObject;
    texture->makeReady = __hwMakeTextureResident;
    texture->levelChanged = __hwMakeTextureNonResident;
    texture->subImageChanged = __hwUpdateTextureLevel;
    texture->minFilterChanged = evictIfTheChipWantsOtherLevels;
    linkObject(ctx->textures.manager, texture);
    return texture;
}

// Shared textures outlive the manager that made or uploaded them, so none may keep a link into it.
void __hwReleaseTextureManager(GlContext* ctx) {
    GlHwTextureManager* manager = std::exchange(ctx->textures.manager, nullptr);
    if (--manager->refCount > 0) return;
    manager->evictAll(ctx, manager);
    while (manager->objects) unlinkObject(manager->objects);
    __wglCloseDirectDraw(manager->directDraw);
    ctx->allocators.free(ctx, manager);
}

const GlHwTexelFormat* __hwNoTexelFormat(TexStorageId) { return nullptr; }

bool __hwCreateTextureManager(GlContext* ctx) {
    GlHwTextureManager* manager;
    if (!allocateArray(ctx, manager, 1)) return false;
    IDirectDraw* directDraw = __wglOpenDirectDraw();
    if (!directDraw) {
        ctx->allocators.free(ctx, manager);
        return false;
    }
    *manager = {.refCount = 1,
                .release = __hwReleaseTextureManager,
                .evictAll = __hwEvictAllTextures,
                .lookupTexelFormat = __hwNoTexelFormat,
                .directDraw = directDraw,
                .directDraw2 = __wglGetDirectDraw2(),
                .objects = nullptr,
                .sentinel = {&manager->sentinel, &manager->sentinel}};
    ctx->textures.manager = manager;
    ctx->textures.createObject = __hwCreateTextureObject;
    return true;
}

}  // namespace

bool __hwInitTextureManager(GlContext* ctx) {
    if (!__hwCreateTextureManager(ctx)) return false;
    ctx->textures.manager->lookupTexelFormat = __hwLookupTexelFormat;
    return true;
}

// Forgetting the last texture covers one that is not current now: choosing it again then counts as a change.
void resendTextureRegisters(GlContext* ctx, const GlTextureObject* obj) {
    if (ctx->hw.lastTexture == obj) ctx->hw.lastTexture = nullptr;
    if (ctx->textures.currentTexture == obj) ctx->hw.stateWord |= kHwStateTextureDirty;
}

}  // namespace sarne
