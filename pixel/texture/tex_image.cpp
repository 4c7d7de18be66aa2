// The commands that put texels into a level, from client memory or from the read buffer.
#include "pixel/texture/tex_image.h"

#include "icd/buffer_lock.h"
#include "pixel/image_layout.h"
#include "pixel/pixel_rect.h"
#include "pixel/prologue.h"
#include "pixel/texture/tex_image_checks.h"
#include "pixel/texture/textures.h"

namespace sarne {
namespace {

// Carries texels into texture levels along two paths: storeRegion takes them from client memory,
// copyRegion from the read buffer. The entry points only pack their arguments into small structs,
// and four shared functions then run the same sequence: begin the command, check the arguments,
// allocate the level if it is being replaced, fill it, and note the change. A pixel span describes
// both ends of each transfer, so the level must have its storage before its side is described. A
// 1-D image travels as a 2-D one whose region is a single row.
struct ClientImage {
    GLenum format, type;
    const void* pixels;
    bool packed;
};

// The directions that an image lacks hold one texel, and the border around it.
int32_t unitExtent(GLint border) { return border == 1 ? 3 : 1; }

// Width and height already include the border, as GL passes them. A border other than 0 or 1 gets
// a unit extent of 1 here and is refused later by the checks.
GlTexImageShape shape2D(GLint internalFormat, GLsizei width, GLsizei height, GLint border) {
    return {internalFormat, width, height, unitExtent(border), border};
}

// The height becomes 1 without a border and 3 with one, so a 1-D image passes the same size checks
// as a 2-D image: 3 less two border rows leaves 1, a power of two.
GlTexImageShape shape1D(GLint internalFormat, GLsizei width, GLint border) {
    return shape2D(internalFormat, width, unitExtent(border), border);
}

// The level must exist and have a storage format, since both are dereferenced untested. Rows are
// level.width texels apart, and that width includes the border.
GlImageSide levelSide(const GlTextureObject* obj, int32_t levelIndex) {
    const GlTexLevel& level = *obj->levels[levelIndex];
    const GlTexStorageFormat& storage = *level.storageFormat;
    GlImageSide side =
        ownImageSide(storage.pixelFormat, storage.pixelType, level.texels, level.width, storage.storeAlignment);
    // A bordered 1-D level has three rows, and its texels are in the middle one, so one row is
    // skipped. Without a border nothing is skipped.
    if (obj->dims == 1) side.skipRows = level.border;
    return side;
}

// Offsets count from the first inner texel, so a whole image starts at minus the border. With a
// width of 66 and a border of 1 the region runs from -1 up to 65. For 1-D only the row at offset 0
// is filled, not the border rows above and below it.
TexRegion wholeLevel(const TexImageTarget& where, const GlTexImageShape& shape) {
    if (where.dims == 1) return {-shape.border, 0, shape.width, 1};
    return {-shape.border, -shape.border, shape.width, shape.height};
}

void storeRegion(GlContext* ctx, GlTextureObject* obj, GLint level, const TexRegion& region, const ClientImage& image) {
    GlPixelSpan span;
    __glDescribeUnpackImage(ctx, &span, region.width, region.height, image.format, image.type, image.pixels,
                            image.packed);
    // Reads the level's current texels and width, so for a new image this has to come after
    // allocLevel.
    __glDescribeTexSubLevelDest(ctx, &span, obj, level, region.xoffset, region.yoffset);
    __glComputeSrcImageLayout(&span);
    __glComputeDstImageLayout(&span);
    obj->storeImage(ctx, &span, obj, level);
}

// Texels whose pixels lie outside the window keep what they hold.
void copyRegion(GlContext* ctx, GlTextureObject* obj, GLint level, const TexRegion& region, GLint x, GLint y) {
    const ScopedDrawableLock lock(ctx);  // the window keeps its size from the clip to the read
    GlPixelSpan span;
    __glDescribeBufferRect(ctx, &span, x, y, region.width, region.height);
    __glDescribeTexSubLevelDest(ctx, &span, obj, level, region.xoffset, region.yoffset);
    // A false result leaves the level's texels untouched. The clip works on the whole span, so the
    // destination is described before it and its layout is computed after it.
    if (!__glClipReadRect(ctx, &span)) return;
    __glComputeDstImageLayout(&span);
    obj->copyFromBuffer(ctx, &span, obj, level);
}

// Replaces a whole level. The change is announced even when there are no pixels to store, because
// the level itself has been replaced.
void texImage(GlContext* ctx, const TexImageTarget& where, const GlTexImageShape& shape, const ClientImage& image) {
    if (!beginImageCommand(ctx)) return;
    GlTextureObject* obj = __glCheckTexImageArgs(ctx, where, shape, image.format, image.type);
    if (!obj) return;
    // The allocation comes first in the condition, so null pixels still give the level its new
    // shape; only the store is left out.
    if (obj->allocLevel(ctx, obj, where.level, shape) && image.pixels) {
        storeRegion(ctx, obj, where.level, wholeLevel(where, shape), image);
    }
    obj->levelChanged(ctx, obj);
    noteTextureChange(obj);
    markDirty(ctx, kDirtyGeneral);
}

// Overwrites part of a level and keeps its storage, so nothing is allocated.
void texSubImage(GlContext* ctx, const TexImageTarget& where, const TexRegion& region, const ClientImage& image) {
    if (!beginImageCommand(ctx)) return;
    GlTextureObject* obj = __glCheckTexSubImageArgs(ctx, where, region, image.format, image.type);
    // Null pixels end the command only after the checks have run, so wrong arguments still record
    // their error.
    if (!obj || !image.pixels) return;
    storeRegion(ctx, obj, where.level, region, image);
    // The cheaper notice for a single level is tried first; if it returns false, the general one
    // is given instead.
    if (!obj->subImageChanged(ctx, obj, where.level)) obj->levelChanged(ctx, obj);
    noteTextureChange(obj);
    markDirty(ctx, kDirtyGeneral);
}

// The pixel at (x, y) lands on the first texel of the region, which is a border texel if the image
// has a border. If the allocation fails, the frame buffer is not read.
void copyTexImage(const TexImageTarget& where, const GlTexImageShape& shape, GLint x, GLint y) {
    GlContext* ctx = currentContext();
    if (!beginFrameBufferCommand(ctx)) return;
    GlTextureObject* obj = __glCheckCopyTexImageArgs(ctx, where, shape);
    if (!obj) return;
    if (obj->allocLevel(ctx, obj, where.level, shape)) {
        copyRegion(ctx, obj, where.level, wholeLevel(where, shape), x, y);
    }
    noteTextureChange(obj);
    markDirty(ctx, kDirtyGeneral);
}

// The checks have already established that the level has texels and that the region fits, which
// copyRegion relies on.
void copyTexSubImage(const TexImageTarget& where, const TexRegion& region, GLint x, GLint y) {
    GlContext* ctx = currentContext();
    if (!beginFrameBufferCommand(ctx)) return;
    GlTextureObject* obj = __glCheckCopyTexSubImageArgs(ctx, where, region);
    if (!obj) return;
    copyRegion(ctx, obj, where.level, region, x, y);
    noteTextureChange(obj);
    markDirty(ctx, kDirtyGeneral);
}

}  // namespace

void __glDescribeTexLevelSource(GlContext*, GlPixelSpan* span, const GlTextureObject* obj, int32_t level) {
    span->src = levelSide(obj, level);
}

void __glDescribeTexLevelDest(GlContext*, GlPixelSpan* span, const GlTextureObject* obj, int32_t level) {
    span->dst = levelSide(obj, level);
}

// Adding the border turns an offset into a storage position: with a border of 1, offset -1 becomes
// 0 and offset 0 becomes 1.
void __glDescribeTexSubLevelDest(GlContext* ctx, GlPixelSpan* span, const GlTextureObject* obj, int32_t level,
                                 GLint xoffset, GLint yoffset) {
    __glDescribeTexLevelDest(ctx, span, obj, level);
    span->dst.skipPixels = xoffset + obj->levels[level]->border;
    // Replaces the row skip that levelSide set for 1-D levels. As 1-D commands pass a yoffset of
    // 0, the result is the same middle row.
    span->dst.skipRows = yoffset + obj->levels[level]->border;
}

void GLAPIENTRY glTexImage1D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLint border,
                             GLenum format, GLenum type, const void* pixels) {
    texImage(currentContext(), {target, level, 1}, shape1D(internalFormat, width, border),
             {format, type, pixels, false});
}

// Differs from glTexImage1D in taking the context from its caller and in marking the pixels as
// packed; checks and storage are shared.
void __glTexImage1DPacked(GlContext* ctx, GLenum target, GLint level, GLint internalFormat, GLsizei width, GLint border,
                          GLenum format, GLenum type, const void* pixels) {
    texImage(ctx, {target, level, 1}, shape1D(internalFormat, width, border), {format, type, pixels, true});
}

void GLAPIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                             GLint border, GLenum format, GLenum type, const void* pixels) {
    texImage(currentContext(), {target, level, 2}, shape2D(internalFormat, width, height, border),
             {format, type, pixels, false});
}

void __glTexImage2DPacked(GlContext* ctx, GLenum target, GLint level, GLint internalFormat, GLsizei width,
                          GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels) {
    texImage(ctx, {target, level, 2}, shape2D(internalFormat, width, height, border), {format, type, pixels, true});
}

// The region is one row at yoffset 0, which also satisfies the vertical range check on a bordered
// level of height 3.
void GLAPIENTRY glTexSubImage1D(GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format, GLenum type,
                                const void* pixels) {
    texSubImage(currentContext(), {target, level, 1}, {xoffset, 0, width, 1}, {format, type, pixels, false});
}

void __glTexSubImage1DPacked(GlContext* ctx, GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format,
                             GLenum type, const void* pixels) {
    texSubImage(ctx, {target, level, 1}, {xoffset, 0, width, 1}, {format, type, pixels, true});
}

void GLAPIENTRY glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                                GLenum format, GLenum type, const void* pixels) {
    texSubImage(currentContext(), {target, level, 2}, {xoffset, yoffset, width, height}, {format, type, pixels, false});
}

void __glTexSubImage2DPacked(GlContext* ctx, GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                             GLsizei height, GLenum format, GLenum type, const void* pixels) {
    texSubImage(ctx, {target, level, 2}, {xoffset, yoffset, width, height}, {format, type, pixels, true});
}

// The internal format goes through the same shape as in glTexImage1D, but the copy checks refuse
// the component counts 1 to 4.
void GLAPIENTRY glCopyTexImage1D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width,
                                 GLint border) {
    copyTexImage({target, level, 1}, shape1D(internalFormat, width, border), x, y);
}

void GLAPIENTRY glCopyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width,
                                 GLsizei height, GLint border) {
    copyTexImage({target, level, 2}, shape2D(internalFormat, width, height, border), x, y);
}

void GLAPIENTRY glCopyTexSubImage1D(GLenum target, GLint level, GLint xoffset, GLint x, GLint y, GLsizei width) {
    copyTexSubImage({target, level, 1}, {xoffset, 0, width, 1}, x, y);
}

void GLAPIENTRY glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y,
                                    GLsizei width, GLsizei height) {
    copyTexSubImage({target, level, 2}, {xoffset, yoffset, width, height}, x, y);
}

}  // namespace sarne
