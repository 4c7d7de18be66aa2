// A texture object's defaults, and the storage of its levels.
#include "pixel/texture/levels.h"

#include <algorithm>
#include <bit>

#include "core/command.h"
#include "core/default_procs.h"
#include "device.h"
#include "icd/buffer_lock.h"
#include "pixel/texture/storage_formats.h"
#include "pixel/texture/textures.h"

namespace sarne {
namespace {

// Setting the lowest bit makes 0 give 0 and changes no other result: 6 has three bits and gives 2.
int32_t floorLog2(uint32_t value) { return std::bit_width(value | 1) - 1; }

// The border lies on both sides, so 66 texels with a border of 1 count as 64.
int32_t largerInnerSize(const GlTexImageShape& shape) { return std::max(shape.width, shape.height) - 2 * shape.border; }

// Judged by the level 0 that the image implies.
bool fitsSizeLimit(const GlContext* ctx, int32_t level, const GlTexImageShape& shape) {
    // The shift binds before the comparison: with a limit of 1024, a level 3 image may measure 128
    // at most.
    return largerInnerSize(shape) <= ctx->limits.maxTextureSize >> level;
}

// Where the host sets triangles up, exact colours matter more than memory.
const GlTexStorageFormat* chooseStorage(const GlContext* ctx, GLint internalFormat, GLenum* baseFormat) {
    // The lookup also fills in the base format, which stays right below because widening changes
    // only the storage. The result is used without a null test, so the internal format must be one
    // that the lookup knows.
    const GlTexStorageFormat* storage = gDevice->lookupStorageFormat(internalFormat, baseFormat);
    if (ctx->hw.deviceSetup) return storage;
    if (storage->id == kStorageRgb565) return texStorageFormat(kStorageRgb888);
    return storage->id == kStorageArgb4444 ? texStorageFormat(kStorageRgba8888) : storage;
}

// The zeroed record has null texels, which is how __glHasNeededLevels recognises a missing level.
// The extract pointer is still set, so there is a procedure to call.
GlTexLevel levelWithoutImage(GLint internalFormat) {
    GlTexLevel level{};
    level.internalFormat = internalFormat;
    level.extract = __glNoOpProc4;
    return level;
}

// All that the level queries report.
GlTexLevel describeLevel(const GlContext* ctx, const GlTexImageShape& shape) {
    GlTexLevel level = levelWithoutImage(shape.internalFormat);
    level.width = shape.width;
    level.height = shape.height;
    level.depth = shape.depth;
    level.border = shape.border;
    level.storageFormat = chooseStorage(ctx, shape.internalFormat, &level.baseFormat);
    level.storageId = level.storageFormat->id;
    level.bits = level.storageFormat->bits;
    return level;
}

// Derives what the samplers read, from the sizes, border and storage format that describeLevel has
// set, so it must run after it. Proxies skip it, as nothing samples them.
void prepareForSampling(GlTexLevel& level) {
    // For a size of 66 with a border of 1 this gives 64, 64.0f and 6.
    const auto derive = [&](int32_t size, int32_t& inner, float& innerAsFloat, int32_t& log2) {
        inner = size - 2 * level.border;
        innerAsFloat = static_cast<float>(inner);
        log2 = floorLog2(inner);
    };
    derive(level.width, level.innerWidth, level.innerWidthF, level.log2Width);
    derive(level.height, level.innerHeight, level.innerHeightF, level.log2Height);
    derive(level.depth, level.innerDepth, level.innerDepthF, level.log2Depth);
    // The area counts the border, because the border's texels are stored too.
    level.area = level.width * level.height;
    // A bordered level finds its border among its own texels; a plain one falls back on the
    // object's border colour.
    level.extract = level.border ? level.storageFormat->extractBordered : level.storageFormat->extractPlain;
}

}  // namespace

// The method pointers are the object's interface, and a proxy differs only in how it allocates.
void initTextureObject(GlContext* ctx, GlTextureObject* obj, GLuint name, int32_t targetIndex) {
    const bool proxy = isOneOf(targetIndex, kTargetProxy1D, kTargetProxy2D);
    obj->refCount = 1;
    obj->owner = ctx;
    obj->name = name;
    obj->targetIndex = targetIndex;
    obj->dims = isOneOf(targetIndex, kTarget1D, kTargetProxy1D) ? 1 : 2;
    obj->priority = kDefaultTexParams.priority;
    copySamplingParams(*obj, kDefaultTexParams.params);
    obj->palette.internalFormat = GL_RGBA;
    obj->palette.target = proxy ? 0 : obj->dims == 1 ? GL_TEXTURE_1D : GL_TEXTURE_2D;
    for (int32_t i = 0; i < ctx->limits.maxTextureLevels; ++i) *obj->levels[i] = levelWithoutImage(kEmptyLevelFormat);

    obj->allocLevel = proxy ? __glAllocProxyTexLevel : __glAllocTexLevel;
    obj->freeLevel = __glFreeTexLevel;
    obj->storeImage = __glStoreTexImage;
    obj->copyFromBuffer = __glCopyTexImageFromBuffer;
}

// The new level is built in a local record and copied over the old one only once it has memory, so
// a refusal for size leaves the old image whole.
uint8_t* __glAllocTexLevel(GlContext* ctx, GlTextureObject* obj, int32_t level, const GlTexImageShape& shape) {
    if (!fitsSizeLimit(ctx, level, shape)) {
        __glSetError(GL_INVALID_VALUE);
        return nullptr;
    }
    GlTexLevel next = describeLevel(ctx, shape);
    prepareForSampling(next);

    // The spare byte lets a three-byte texel be fetched as a word, and gives an image of no size a block too.
    const size_t bytes = (next.storageFormat->texelBits + 7) / 8 * next.area + 1;
    // The result goes to the new record first, so after a failure the old pointer is still in the
    // level for freeLevel to release. A 64 by 64 image of two-byte texels asks for 8193 bytes.
    next.texels = static_cast<uint8_t*>(ctx->allocators.realloc(ctx, obj->levels[level]->texels, bytes));
    if (!next.texels) {
        obj->freeLevel(ctx, obj, level);
        __glSetError(GL_OUT_OF_MEMORY);
        return nullptr;
    }

    *obj->levels[level] = next;
    obj->storageFormat = next.storageFormat;
    // Shifting by the level gives the size of the implied level 0: 64 texels at level 2 imply 256,
    // hence 9 levels.
    obj->chainLevels = floorLog2(largerInnerSize(shape) << level) + 1;
    // Level 0 alone fixes the last level that mipmapping needs: 64 by 16 gives 6, and
    // hasMipmapChain then checks levels 1 to 6.
    if (level == 0) obj->maxLevel = std::max({next.log2Width, next.log2Height, next.log2Depth});
    return next.texels;
}

uint8_t* __glAllocProxyTexLevel(GlContext* ctx, GlTextureObject* obj, int32_t level, const GlTexImageShape& shape) {
    *obj->levels[level] = fitsSizeLimit(ctx, level, shape) ? describeLevel(ctx, shape) : levelWithoutImage(0);
    // No GL error is raised for a proxy; the recorded sizes carry the answer.
    return nullptr;
}

// The record is reset along with the release, so no stale pointer stays behind. The object's
// maxLevel and chainLevels keep their values.
void __glFreeTexLevel(GlContext* ctx, GlTextureObject* obj, int32_t level) {
    ctx->allocators.free(ctx, obj->levels[level]->texels);
    *obj->levels[level] = levelWithoutImage(kEmptyLevelFormat);
}

// The span already holds the destination, so the object and level go unused. Unlike the copy
// below, this does not call levelChanged.
void __glStoreTexImage(GlContext* ctx, GlPixelSpan* span, GlTextureObject*, int32_t) {
    ctx->procs.pixelsToMemory(ctx, span, true);
}

void __glCopyTexImageFromBuffer(GlContext* ctx, GlPixelSpan* span, GlTextureObject* obj, int32_t) {
    {
        // The inner block ends the buffer access before levelChanged runs.
        const ScopedBufferAccess access(ctx, ctx->bufferAccess.readMask);
        ctx->procs.framebufferToMemory(ctx, obj, span);
    }
    obj->levelChanged(ctx, obj);
}

}  // namespace sarne
