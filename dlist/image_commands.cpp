// Recording bitmaps, pixel rectangles, texture images and colour tables. An image is unpacked once, into the record,
// and its replay hands the packed copy to the command's core, past the pixel-store state of that later moment.
#include <cstring>

#include "core/command.h"
#include "dlist/copied_commands.h"
#include "dlist/records.h"
#include "geometry/bitmap.h"
#include "pixel/image_format.h"
#include "pixel/image_layout.h"
#include "pixel/pixel_procs.h"
#include "pixel/texture/color_table.h"
#include "pixel/texture/tex_image.h"

namespace sarne {
namespace {

// Serves both as the description handed to unpacking and, for DrawPixels, as the record's header,
// so its 16 bytes are read back from the list at replay.
struct Image {
    GLsizei width, height;
    GLenum format, type;

    // An image beyond 2 GB gives a size that no record can have.
    uint64_t paddedBytes() const {
        // The size goes through uint32_t before it is widened, so a result with its top bit set
        // stays a large positive number instead of being sign-extended. Padding in 64 bits then
        // cannot wrap: 0xFFFFFFFF becomes 0x100000000, not 0. An ordinary 45 bytes become 48.
        return padToWords<uint64_t>(static_cast<uint32_t>(__glComputeImageSize(width, height, format, type)));
    }
};

struct BitmapHeader {
    GlBitmap bitmap;
    // The padded size of the bits. Replay adds it to the start of the bits to find the next entry,
    // so it must equal the size the record was made with.
    uint32_t dataBytes;
    uint32_t padding;
};

// The last words of the headers below. Texels and entries that were not given, or are not read, take no bytes.
struct OptionalData {
    // This block has to be the last member of its header, and the header must have no tail
    // padding, because the data is found by stepping over the block itself rather than through a
    // stored offset.
    GLenum format, type;
    uint32_t bytes;

    // Valid only on the block that lies in the record. On a copy, `this + 1` would point behind
    // the copy and not at the texels.
    const uint8_t* begin() const { return reinterpret_cast<const uint8_t*>(this + 1); }
    const uint8_t* end() const { return begin() + bytes; }
    // Gives the command a null pointer again when none was recorded. Without the test it would get
    // the address of the next entry and read that as texels. An image of size zero also comes back
    // as null, whatever pointer was given.
    const void* pixels() const { return bytes != 0 ? begin() : nullptr; }
};

struct TexImage1DHeader {
    GLenum target;
    GLint level, internalFormat, width, border;
    OptionalData data;
};

// Six words and the 12 bytes of OptionalData make 36 bytes, so the texels start at args + 36. A
// member added here has to keep the end of `data` at the end of the struct.
struct TexImage2DHeader {
    GLenum target;
    GLint level, internalFormat, width, height, border;
    OptionalData data;
};

struct TexSubImage1DHeader {
    GLenum target;
    GLint level, xoffset, width;
    OptionalData data;
};

struct TexSubImage2DHeader {
    GLenum target;
    GLint level, xoffset, yoffset, width, height;
    OptionalData data;
};

struct ColorTableHeader {
    GLenum target, internalFormat;
    GLsizei width;
    OptionalData data;
};

struct ColorSubTableHeader {
    GLenum target;
    GLsizei start, count;
    OptionalData data;
};

template <class Header>
void addImageRecord(GlContext* ctx, Opcode opcode, const Header& header, uint64_t bytes, const Image& image,
                    const void* pixels) {
    // The lambda holds the caller's pointer and image by reference, so it has to run before this
    // function returns. The pixel-store state that applies is therefore the one in force while
    // recording.
    addRecordWithData(ctx, opcode, header, bytes, [&](uint8_t* packed) {
        __glUnpackImage2D(ctx, image.width, image.height, image.format, image.type, pixels, packed);
    });
}

// `header` is complete but for its data.
template <class Header>
void addTexelRecord(GlContext* ctx, Opcode opcode, Header header, const Image& image, const void* pixels) {
    // A null pointer is legal for a texture image: it asks for storage without contents. The
    // record then has a header with zero bytes, which replay turns into null again.
    const uint64_t bytes = pixels ? image.paddedBytes() : 0;
    header.data = {image.format, image.type, static_cast<uint32_t>(bytes)};
    addImageRecord(ctx, opcode, header, bytes, image, pixels);
}

// Checks just what unpacking depends on; the rest is left to the replay.
bool canUnpack(GlContext* ctx, const Image& image, bool formatIsValid) {
    // The caller decides about the format, since each command accepts a different set; the type is
    // looked at only if the format passed. A negative size is tested last and overrides both:
    // width -1 with an unknown format gives GL_INVALID_VALUE.
    GLenum error = formatIsValid ? checkPixelType(image.format, image.type) : GL_INVALID_ENUM;
    if (image.width < 0 || image.height < 0) error = GL_INVALID_VALUE;

    // A packed type that does not suit the format is the one mistake reported at once.
    if (error == GL_INVALID_OPERATION) {
        __glSetError(error);
    } else {
        // A valid image comes this way too, with GL_NO_ERROR.
        __glRecordError(ctx, error);
    }
    return error == GL_NO_ERROR;
}

// The common path of the four texture image commands. Target, level and internal format pass
// through unchecked, for the replay to judge.
template <class Header>
void recordTexels(Opcode opcode, const Header& header, const Image& image, const void* pixels, GLint border = 0) {
    GlContext* ctx = currentContext();
    // Comes before canUnpack, so a bad border wins over a bad format or size. The sub-image
    // commands have no border and pass this with the default of 0.
    if (!isOneOf(border, 0, 1)) return __glRecordInvalidValue(ctx);
    if (canUnpack(ctx, image, isColorFormat(image.format) || image.format == GL_COLOR_INDEX)) {
        addTexelRecord(ctx, opcode, header, image, pixels);
    }
}

void __glLoadPolygonStipple(GlContext* ctx, const GlPolygonStippleState& stipple) {
    if (rejectInsideBegin(ctx)) return;
    // Vertices still waiting were given under the old pattern and must be drawn before it is
    // replaced.
    flushVertexCache(ctx);
    ctx->state.polygonStipple = stipple;
    // The procedure gets nothing but the context, so the new pattern has to be stored before this
    // call.
    ctx->procs.packStipple(ctx);
    markDirty(ctx, kDirtyPolygon);
}

}  // namespace

void GLAPIENTRY __glRecordBitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove,
                                 GLfloat ymove, const GLubyte* bitmap) {
    GlContext* ctx = currentContext();
    const Image image{width, height, GL_COLOR_INDEX, GL_BITMAP};
    // Format and type are fixed, so in practice this is about negative sizes. A bitmap of 0 by 0
    // passes and is recorded, as it must be: programs use it just to move the raster position.
    if (!canUnpack(ctx, image, true)) return;
    const uint64_t bytes = image.paddedBytes();
    const BitmapHeader header{{width, height, xorig, yorig, xmove, ymove}, static_cast<uint32_t>(bytes), 0};
    addImageRecord(ctx, opcodeOf("Bitmap"), header, bytes, image, bitmap);
}

const uint8_t* __glReplayBitmap(const uint8_t* args) {
    GlContext* ctx = currentContext();
    const BitmapHeader& header = *argsAs<BitmapHeader>(args);
    const uint8_t* bits = args + sizeof header;
    // Only the drawing depends on this test. The return value does not, because the list goes on
    // with the next entry even when this command is refused.
    if (!rejectInsideBegin(ctx)) {
        // The order matters: earlier vertices go out first so that the bitmap lands on top of
        // them, and the state is validated before the procedure that draws from it.
        flushVertexCache(ctx);
        ctx->procs.flushHw(ctx);
        validateIfNeeded(ctx);
        ctx->procs.renderBitmap(ctx, &header.bitmap, bits);
    }
    return bits + header.dataBytes;
}

void GLAPIENTRY __glRecordPolygonStipple(const GLubyte* mask) {
    GlContext* ctx = currentContext();
    // The mask has a fixed size, so there is no header. The unpacked rows must have exactly the
    // layout of GlPolygonStippleState, because replay reads the block as that struct.
    addRecord(ctx, opcodeOf("PolygonStipple"), sizeof(GlPolygonStippleState), false, [&](uint8_t* rows) {
        __glUnpackImage2D(ctx, kStippleSize, kStippleSize, GL_COLOR_INDEX, GL_BITMAP, mask, rows);
    });
}

const uint8_t* __glReplayPolygonStipple(const uint8_t* args) {
    __glLoadPolygonStipple(currentContext(), *argsAs<GlPolygonStippleState>(args));
    return args + sizeof(GlPolygonStippleState);
}

void GLAPIENTRY __glRecordDrawPixels(GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid* pixels) {
    GlContext* ctx = currentContext();
    const Image image{width, height, format, type};
    // Accepts more than the texture commands do: all index formats and depth as well.
    if (canUnpack(ctx, image, isColorFormat(format) || isIndexFormat(format) || format == GL_DEPTH_COMPONENT)) {
        addImageRecord(ctx, opcodeOf("DrawPixels"), image, image.paddedBytes(), image, pixels);
    }
}

const uint8_t* __glReplayDrawPixels(const uint8_t* args) {
    const Image& image = *argsAs<Image>(args);
    const uint8_t* pixels = args + sizeof image;
    // The last argument marks the pixels as the packed copy from the record, not as application
    // memory laid out by the pixel-store state.
    drawPixels(currentContext(), image.width, image.height, image.format, image.type, pixels, true);
    // The size is not stored but computed again from the header. Both computations use the same
    // four values, so they agree on where the next entry begins.
    return pixels + image.paddedBytes();
}

// A proxy only asks a question, and gets its answer at once.
void GLAPIENTRY __glRecordTexImage1D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLint border,
                                     GLenum format, GLenum type, const GLvoid* pixels) {
    if (target == GL_PROXY_TEXTURE_1D) {
        // While a list is open, the live table holds the recording routines, and a call through it
        // would end up here again. execDispatch leads to the saved immediate routines. Nothing is
        // added to the list.
        return currentContext()->execDispatch->entries.TexImage1D(target, level, internalFormat, width, border, format,
                                                                  type, pixels);
    }
    // The empty last member is filled in by addTexelRecord, once the number of bytes is known.
    const TexImage1DHeader header{target, level, internalFormat, width, border, {}};
    recordTexels(opcodeOf("TexImage1D"), header, {width, 1, format, type}, pixels, border);
}

void GLAPIENTRY __glRecordTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                                     GLint border, GLenum format, GLenum type, const GLvoid* pixels) {
    if (target == GL_PROXY_TEXTURE_2D) {
        return currentContext()->execDispatch->entries.TexImage2D(target, level, internalFormat, width, height, border,
                                                                  format, type, pixels);
    }
    const TexImage2DHeader header{target, level, internalFormat, width, height, border, {}};
    // The border goes along twice: in the header for the replay, and by itself to be checked now.
    recordTexels(opcodeOf("TexImage2D"), header, {width, height, format, type}, pixels, border);
}

void GLAPIENTRY __glRecordTexSubImage1D(GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format,
                                        GLenum type, const GLvoid* pixels) {
    const TexSubImage1DHeader header{target, level, xoffset, width, {}};
    recordTexels(opcodeOf("TexSubImage1D"), header, {width, 1, format, type}, pixels);
}

void GLAPIENTRY __glRecordTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                                        GLsizei height, GLenum format, GLenum type, const GLvoid* pixels) {
    const TexSubImage2DHeader header{target, level, xoffset, yoffset, width, height, {}};
    recordTexels(opcodeOf("TexSubImage2D"), header, {width, height, format, type}, pixels);
}

const uint8_t* __glReplayTexImage1D(const uint8_t* args) {
    // The binding must be a reference. With a plain `auto` the header would be copied to the
    // stack, and data.pixels() and data.end() would point behind that copy.
    const auto& [target, level, internalFormat, width, border, data] = *argsAs<TexImage1DHeader>(args);
    __glTexImage1DPacked(currentContext(), target, level, internalFormat, width, border, data.format, data.type,
                         data.pixels());
    return data.end();
}

const uint8_t* __glReplayTexImage2D(const uint8_t* args) {
    const auto& [target, level, internalFormat, width, height, border, data] = *argsAs<TexImage2DHeader>(args);
    __glTexImage2DPacked(currentContext(), target, level, internalFormat, width, height, border, data.format, data.type,
                         data.pixels());
    // For a 4 by 4 GL_RGBA image of GL_UNSIGNED_BYTE this is args + 36 + 64, thus args + 100. With
    // null pixels it is args + 36.
    return data.end();
}

const uint8_t* __glReplayTexSubImage1D(const uint8_t* args) {
    const auto& [target, level, xoffset, width, data] = *argsAs<TexSubImage1DHeader>(args);
    __glTexSubImage1DPacked(currentContext(), target, level, xoffset, width, data.format, data.type, data.pixels());
    return data.end();
}

const uint8_t* __glReplayTexSubImage2D(const uint8_t* args) {
    const auto& [target, level, xoffset, yoffset, width, height, data] = *argsAs<TexSubImage2DHeader>(args);
    __glTexSubImage2DPacked(currentContext(), target, level, xoffset, yoffset, width, height, data.format, data.type,
                            data.pixels());
    return data.end();
}

void GLAPIENTRY __glRecordColorTableEXT(GLenum target, GLenum internalFormat, GLsizei width, GLenum format, GLenum type,
                                        const GLvoid* data) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    validateIfNeeded(ctx);
    const bool isProxy = isOneOf(target, GL_PROXY_TEXTURE_1D, GL_PROXY_TEXTURE_2D);
    // Unlike texture images, colour tables have their arguments checked while recording, and
    // proxies are recorded like other targets.
    const GLenum error = __glCheckColorTableArgs(target, internalFormat, width, format, type);
    if (isProxy && error == GL_TABLE_TOO_LARGE_EXT) {
        internalFormat = 0;  // which empties the proxy's table: its way of saying no
    } else if (error != GL_NO_ERROR) {
        return __glRecordError(ctx, error);
    }
    // A proxy holds no entries, so its data is dropped and the record carries the header alone.
    addTexelRecord(ctx, opcodeOf("ColorTableEXT"), ColorTableHeader{target, internalFormat, width, {}},
                   {width, 1, format, type}, isProxy ? nullptr : data);
}

void GLAPIENTRY __glRecordColorSubTableEXT(GLenum target, GLsizei start, GLsizei count, GLenum format, GLenum type,
                                           const GLvoid* data) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    validateIfNeeded(ctx);
    // GL_NO_ERROR is zero, so the branch is taken for real errors only.
    if (const GLenum error = __glCheckColorSubTableArgs(target, start, count, format, type))
        return __glRecordError(ctx, error);
    addTexelRecord(ctx, opcodeOf("ColorSubTableEXT"), ColorSubTableHeader{target, start, count, {}},
                   {count, 1, format, type}, data);
}

const uint8_t* __glReplayColorTableEXT(const uint8_t* args) {
    GlContext* ctx = currentContext();
    const auto& [target, internalFormat, width, data] = *argsAs<ColorTableHeader>(args);
    // data.pixels() is null for a recorded proxy. The final argument says that the entries are
    // already packed.
    ctx->procs.colorTable(ctx, target, internalFormat, width, data.format, data.type, data.pixels(), true);
    return data.end();
}

const uint8_t* __glReplayColorSubTableEXT(const uint8_t* args) {
    GlContext* ctx = currentContext();
    const auto& [target, start, count, data] = *argsAs<ColorSubTableHeader>(args);
    ctx->procs.colorSubTable(ctx, target, start, count, data.format, data.type, data.pixels(), true);
    return data.end();
}

}  // namespace sarne
