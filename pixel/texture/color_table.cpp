// GL_EXT_paletted_texture: loading, copying and querying the palette of the bound texture.
#include "pixel/texture/color_table.h"

#include <bit>

#include "chip/texture_manager.h"
#include "icd/buffer_lock.h"
#include "pixel/image_format.h"
#include "pixel/image_layout.h"
#include "pixel/pixel_rect.h"
#include "pixel/prologue.h"
#include "pixel/texture/storage_formats.h"
#include "pixel/texture/textures.h"

namespace sarne {
namespace {

constexpr uint64_t kMaxColorTableBytes = 32768;  // in the type that the entries are given in
constexpr GLenum kNoTable = 0;

bool isRealTarget(GLenum target) { return isOneOf(target, GL_TEXTURE_1D, GL_TEXTURE_2D); }

GLenum checkEntries(GLenum format, GLenum type) {
    return isColorFormat(format) && isPlainType(type) ? GL_NO_ERROR : GL_INVALID_ENUM;
}

// kNoTable for an internal format that a palette cannot have.
GLenum paletteBaseFormat(GLenum internalFormat) {
    GLenum base = kNoTable;
    if (!isComponentCount(internalFormat)) __glLookupTexStorageFormat(internalFormat, &base);
    return base == GL_COLOR_INDEX ? kNoTable : base;
}

void __glSetColorTableFormat(GlColorTable* table, GLenum target, GLenum internalFormat, GLsizei width) {
    const GLenum base = paletteBaseFormat(internalFormat);
    const auto bitsIf = [base](auto... formats) { return isOneOf(base, formats...) ? 8 : 0; };
    const int32_t colorBits = bitsIf(GL_RGB, GL_RGBA);
    table->target = target;
    table->internalFormat = internalFormat;
    table->type = GL_UNSIGNED_BYTE;
    table->width = width;
    table->baseFormat = base;
    table->components = formatComponents(base);
    table->bits = {colorBits,
                   colorBits,
                   colorBits,
                   bitsIf(GL_ALPHA, GL_RGBA, GL_LUMINANCE_ALPHA),
                   bitsIf(GL_LUMINANCE, GL_LUMINANCE_ALPHA),
                   bitsIf(GL_INTENSITY)};
}

// Without memory it raises GL_OUT_OF_MEMORY and the old table stays.
bool reshapeTable(GlContext* ctx, GlColorTable& table, GLenum target, GLenum internalFormat, GLsizei width) {
    GlColorTable next = table;
    __glSetColorTableFormat(&next, target, internalFormat, width);
    const size_t bytes = next.components * next.width;
    if (bytes > static_cast<size_t>(table.components * table.width)) {
        next.entries = static_cast<uint8_t*>(ctx->allocators.realloc(ctx, table.entries, bytes));
        if (!next.entries) return passes(GL_OUT_OF_MEMORY);
    }
    table = next;
    return true;
}

void __glDescribeColorTableDest(const GlColorTable& table, GlPixelSpan* span) {
    span->dst = ownImageSide(table.baseFormat, GL_UNSIGNED_BYTE, table.entries, table.width);
}

// Between client memory and a palette no pixel transfer applies, and the colour buffer plays no part.
void moveEntries(GlContext* ctx, GlPixelSpan* span) {
    __glComputeSrcImageLayout(span);
    __glComputeDstImageLayout(span);
    span->bufferUnits = false;
    ctx->procs.pixelsToMemory(ctx, span, false);
}

// The base format decides the completeness and the environment function of the texture.
void paletteChanged(GlContext* ctx, GlTextureObject* obj, int32_t start, int32_t count) {
    __hwConvertColorTable(ctx, obj, start, count);
    noteTextureChange(obj);
    markDirty(ctx, kDirtyGeneral | kDirtyPixel);
}

void loadEntries(GlContext* ctx, GlTextureObject* obj, GLsizei start, GLsizei count, GLenum format, GLenum type,
                 const void* data, bool packed) {
    if (data && count > 0) {
        GlPixelSpan span;
        __glDescribeSourceImage(ctx, &span, count, 1, format, type, data, packed);
        __glDescribeColorTableDest(obj->palette, &span);
        span.dst.skipPixels = start;
        moveEntries(ctx, &span);
    }
    paletteChanged(ctx, obj, start, count);
}

// Null for an unknown target or name.
const int32_t* __glGetColorTableParamCell(GlContext* ctx, GLenum target, GLenum pname) {
    const GlTextureObject* obj = __glGetBoundTexture(ctx, target);
    if (!obj) return nullptr;
    const GlColorTable& table = obj->palette;
    switch (pname) {
    case GL_COLOR_TABLE_FORMAT_EXT: return reinterpret_cast<const int32_t*>(&table.internalFormat);
    case GL_COLOR_TABLE_WIDTH_EXT: return &table.width;
    case GL_COLOR_TABLE_RED_SIZE_EXT: return &table.bits.redBits;
    case GL_COLOR_TABLE_GREEN_SIZE_EXT: return &table.bits.greenBits;
    case GL_COLOR_TABLE_BLUE_SIZE_EXT: return &table.bits.blueBits;
    case GL_COLOR_TABLE_ALPHA_SIZE_EXT: return &table.bits.alphaBits;
    case GL_COLOR_TABLE_LUMINANCE_SIZE_EXT: return &table.bits.luminanceBits;
    case GL_COLOR_TABLE_INTENSITY_SIZE_EXT: return &table.bits.intensityBits;
    default: return nullptr;
    }
}

// Like every query, refused between glBegin and glEnd; as with the other parameter commands, a bad enumerant is
// reported first.
template <class T>
void __glGetColorTableParameter(GLenum target, GLenum pname, T* params) {
    GlContext* ctx = currentContext();
    const int32_t* cell = __glGetColorTableParamCell(ctx, target, pname);
    if (!cell) return __glSetError(GL_INVALID_ENUM);
    if (rejectInsideBegin(ctx)) return;
    *params = static_cast<T>(*cell);
}

}  // namespace

GLenum __glCheckColorTableArgs(GLenum target, GLenum internalFormat, GLsizei width, GLenum format, GLenum type) {
    const GLenum base = paletteBaseFormat(internalFormat);
    if (!(isRealTarget(target) || isProxyTarget(target)) || base == kNoTable) return GL_INVALID_ENUM;
    if (width < 0 || std::popcount<uint32_t>(width) > 1) return GL_INVALID_VALUE;
    if (const GLenum error = checkEntries(format, type)) return error;
    return pixelRunBytes(width, base, type) > kMaxColorTableBytes ? GL_TABLE_TOO_LARGE_EXT : GL_NO_ERROR;
}

GLenum __glCheckColorSubTableArgs(GLenum target, GLsizei start, GLsizei count, GLenum format, GLenum type) {
    if (!isRealTarget(target)) return GL_INVALID_ENUM;
    return start < 0 || count < 0 ? GL_INVALID_VALUE : checkEntries(format, type);
}

void __glDoColorTable(GlContext* ctx, GLenum target, GLenum internalFormat, GLsizei width, GLenum format, GLenum type,
                      const void* data, bool packed) {
    if (!beginImageCommand(ctx)) return;
    GlTextureObject* obj = __glGetBoundTexture(ctx, target);
    if (!isProxyTarget(target)) {
        if (reshapeTable(ctx, obj->palette, target, internalFormat, width)) {
            loadEntries(ctx, obj, 0, width, format, type, data, packed);
        }
    } else if (internalFormat == kNoTable) {
        obj->palette = {};
    } else {
        __glSetColorTableFormat(&obj->palette, target, internalFormat, width);
    }
}

void __glDoColorSubTable(GlContext* ctx, GLenum target, GLsizei start, GLsizei count, GLenum format, GLenum type,
                         const void* data, bool packed) {
    if (!beginImageCommand(ctx)) return;
    GlTextureObject* obj = __glGetBoundTexture(ctx, target);
    if (count > obj->palette.width - start) return __glSetError(GL_INVALID_VALUE);
    loadEntries(ctx, obj, start, count, format, type, data, packed);
}

void GLAPIENTRY glColorTableEXT(GLenum target, GLenum internalFormat, GLsizei width, GLenum format, GLenum type,
                                const GLvoid* data) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    const GLenum error = __glCheckColorTableArgs(target, internalFormat, width, format, type);
    const bool refusedProxy = error == GL_TABLE_TOO_LARGE_EXT && isProxyTarget(target);
    if (!refusedProxy && !passes(error)) return;
    ctx->procs.colorTable(ctx, target, refusedProxy ? kNoTable : internalFormat, width, format, type, data, false);
}

void GLAPIENTRY glColorSubTableEXT(GLenum target, GLsizei start, GLsizei count, GLenum format, GLenum type,
                                   const GLvoid* data) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx) || !passes(__glCheckColorSubTableArgs(target, start, count, format, type))) return;
    ctx->procs.colorSubTable(ctx, target, start, count, format, type, data, false);
}

void GLAPIENTRY glCopyColorTableEXT(GLenum target, GLenum internalFormat, GLint x, GLint y, GLsizei width) {
    GlContext* ctx = currentContext();
    if (!beginFrameBufferCommand(ctx) ||
        !passes(__glCheckColorTableArgs(target, internalFormat, width, GL_RGBA, GL_FLOAT))) {
        return;
    }
    if (isProxyTarget(target)) return __glSetError(GL_INVALID_ENUM);
    GlTextureObject* obj = __glGetBoundTexture(ctx, target);
    if (!reshapeTable(ctx, obj->palette, target, internalFormat, width)) return;
    {
        const ScopedBufferAccess access(ctx, ctx->bufferAccess.readMask);
        GlPixelSpan span;
        __glDescribeBufferRect(ctx, &span, x, y, width, 1);
        __glDescribeColorTableDest(obj->palette, &span);
        if (__glClipReadRect(ctx, &span)) {
            __glComputeDstImageLayout(&span);
            ctx->procs.framebufferToMemory(ctx, obj, &span);
        }
    }
    paletteChanged(ctx, obj, 0, width);
}

void GLAPIENTRY glGetColorTableEXT(GLenum target, GLenum format, GLenum type, GLvoid* data) {
    GlContext* ctx = currentContext();
    if (!beginImageCommand(ctx) || !passes(isRealTarget(target) ? checkEntries(format, type) : GL_INVALID_ENUM)) return;
    const GlColorTable& table = __glGetBoundTexture(ctx, target)->palette;
    if (table.width == 0 || !data) return;

    // Luminance and intensity come back as red, as they do from a texture image.
    const GLenum entryFormat = table.baseFormat == GL_INTENSITY ? GL_RED : luminanceAsRed(table.baseFormat);
    GlPixelSpan span;
    __glDescribePackImage(ctx, &span, table.width, 1, format, type, data);
    span.src = ownImageSide(entryFormat, GL_UNSIGNED_BYTE, table.entries, table.width);
    moveEntries(ctx, &span);
}

void GLAPIENTRY glGetColorTableParameterivEXT(GLenum target, GLenum pname, GLint* params) {
    __glGetColorTableParameter(target, pname, params);
}

void GLAPIENTRY glGetColorTableParameterfvEXT(GLenum target, GLenum pname, GLfloat* params) {
    __glGetColorTableParameter(target, pname, params);
}

}  // namespace sarne
