// The order of the tests is the order in which errors take precedence.
#include "pixel/texture/tex_image_checks.h"

#include <bit>

#include "device.h"
#include "pixel/image_format.h"
#include "pixel/prologue.h"
#include "pixel/texture/storage_formats.h"
#include "pixel/texture/textures.h"

namespace sarne {
namespace {

// What the copy commands read from the frame buffer.
constexpr GLenum kCopyFormat = GL_RGBA, kCopyType = GL_FLOAT;

// Must pass before a caller indexes obj->levels, because it establishes both that the object
// exists and that the level is in range. A target of the wrong dimension, such as a 2-D one given
// to a 1-D command, counts as a bad enum.
GLenum checkLevelAndPixels(const GlContext* ctx, const GlTextureObject* obj, const TexImageTarget& where, GLenum format,
                           GLenum type) {
    if (!obj || obj->dims != where.dims) return GL_INVALID_ENUM;
    if (const GLenum error = checkPixelType(format, type)) return error;
    // Formats can pair correctly with their type and still hold neither colours nor indices, as
    // depth does; those stop here.
    if (format != GL_COLOR_INDEX && !isColorFormat(format)) return GL_INVALID_ENUM;
    return where.level < 0 || where.level >= ctx->limits.maxTextureLevels ? GL_INVALID_VALUE : GL_NO_ERROR;
}

GLenum checkStorage(const GlTexImageShape& shape, GLenum format, GLenum type) {
    GLenum baseFormat;
    if (!gDevice->lookupStorageFormat(shape.internalFormat, &baseFormat)) return GL_INVALID_VALUE;
    // The range runs from GL_BYTE to GL_UNSIGNED_INT and so leaves out GL_FLOAT and GL_BITMAP.
    // Copies present themselves as RGBA floats, so they can never create an index texture.
    const bool integerIndices = format == GL_COLOR_INDEX && inRange(type, GL_BYTE, GL_UNSIGNED_INT);
    if (baseFormat == GL_COLOR_INDEX && !integerIndices) return GL_INVALID_VALUE;
    return isOneOf(shape.border, 0, 1) ? GL_NO_ERROR : GL_INVALID_VALUE;
}

// Sizes include both borders. With a border of 1, 66 leaves 64, which has one bit set and passes;
// 67 leaves 65, which has two and fails. Zero has no bits set, so an empty image passes. The first
// test keeps negative values away from the unsigned bit count.
bool __glCheckTexImageSize(GLsizei size, GLint border) {
    return size >= 2 * border && std::popcount<uint32_t>(size - 2 * border) <= 1;
}

GLenum checkSizes(const GlTexImageShape& shape) {
    return __glCheckTexImageSize(shape.width, shape.border) && __glCheckTexImageSize(shape.height, shape.border)
               ? GL_NO_ERROR
               : GL_INVALID_VALUE;
}

// The extent includes both borders. For an extent of 66 and a border of 1, offset -1 with size 66
// ends at 65, which is just allowed. The sum is taken in 64 bits so that a large offset and size
// cannot wrap round and pass.
bool __glCheckTexSubImageRange(const GlTexLevel& level, GLint offset, GLsizei size, int32_t extent) {
    return size >= 0 && offset >= -level.border && int64_t{offset} + size <= extent - level.border;
}

GLenum checkRegion(const GlTexLevel& level, const TexRegion& region, GLenum format) {
    // Comes before the range tests because a level without texels has no extent worth comparing.
    if (!level.texels) return GL_INVALID_OPERATION;
    if (!__glCheckTexSubImageRange(level, region.xoffset, region.width, level.width) ||
        !__glCheckTexSubImageRange(level, region.yoffset, region.height, level.height)) {
        return GL_INVALID_VALUE;
    }
    // Nothing leads back from colours to indices.
    return level.baseFormat == GL_COLOR_INDEX && format != GL_COLOR_INDEX ? GL_INVALID_OPERATION : GL_NO_ERROR;
}

}  // namespace

GlTextureObject* __glCheckTexImageArgs(GlContext* ctx, const TexImageTarget& where, const GlTexImageShape& shape,
                                       GLenum format, GLenum type) {
    GlTextureObject* obj = __glGetBoundTexture(ctx, where.target);
    // The chain stops at the first failure, so one command records at most one of these errors.
    // The border is checked before the sizes, which depend on it being 0 or 1.
    const bool valid = passes(checkLevelAndPixels(ctx, obj, where, format, type)) &&
                       passes(checkStorage(shape, format, type)) && passes(checkSizes(shape));
    return valid ? obj : nullptr;
}

GlTextureObject* __glCheckCopyTexImageArgs(GlContext* ctx, const TexImageTarget& where, const GlTexImageShape& shape) {
    GlTextureObject* obj = __glGetBoundTexture(ctx, where.target);
    const bool copyable = !isProxyTarget(where.target) && !isComponentCount(shape.internalFormat);
    const bool valid = passes(checkLevelAndPixels(ctx, obj, where, kCopyFormat, kCopyType)) &&
                       passes(checkStorage(shape, kCopyFormat, kCopyType)) &&
                       passes(copyable ? GL_NO_ERROR : GL_INVALID_ENUM) && passes(checkSizes(shape));
    return valid ? obj : nullptr;
}

GlTextureObject* __glCheckTexSubImageArgs(GlContext* ctx, const TexImageTarget& where, const TexRegion& region,
                                          GLenum format, GLenum type) {
    // A proxy has no texels to replace; treating it as an unbound target yields GL_INVALID_ENUM.
    GlTextureObject* obj = isProxyTarget(where.target) ? nullptr : __glGetBoundTexture(ctx, where.target);
    // The level is dereferenced only if the first check passed, so the order of these two operands
    // matters.
    const bool valid = passes(checkLevelAndPixels(ctx, obj, where, format, type)) &&
                       passes(checkRegion(*obj->levels[where.level], region, format));
    return valid ? obj : nullptr;
}

GlTextureObject* __glCheckCopyTexSubImageArgs(GlContext* ctx, const TexImageTarget& where, const TexRegion& region) {
    return __glCheckTexSubImageArgs(ctx, where, region, kCopyFormat, kCopyType);
}

}  // namespace sarne
