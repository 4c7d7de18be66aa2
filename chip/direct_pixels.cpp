// glDrawPixels for the common images: byte colours into a 16-bit buffer and 16-bit depths, one source pixel to one
// pixel of the window. The state is tested once for each call; anything else takes the core's route.
#include "chip/direct_pixels.h"

#include <algorithm>
#include <cstring>

#include "core/choosers.h"
#include "icd/buffer_lock.h"
#include "pixel/image_layout.h"
#include "pixel/pixel_procs.h"
#include "pixel/pixel_rect.h"

namespace sarne {
namespace {

using Worker = void (*)(GlContext* ctx, const GlPixelSpan* span);

// The thresholds are the sixteen multiples of 17 from 0 to 255, each used once, so they spread
// evenly over one step of the packed value.
constexpr uint8_t __hwDitherMatrix4x4[4][4] = {
    {0, 136, 34, 170}, {204, 68, 238, 102}, {51, 187, 17, 153}, {255, 119, 221, 85}};

// Of `count` pixels that run from `start` in steps of 1 or -1, those from `begin` up to `end` lie in [low, high).
struct KeptPixels {
    int32_t begin, end;

    // With start 10, step -1, count 8 and the range [5, 9), `begin` is 10 - 8 = 2 and `end` is 10
    // - 4 = 6: the indices 2 to 5 are the pixels 8 down to 5. If nothing lies in the range,
    // `begin` is not below `end`.
    KeptPixels(int32_t start, int32_t step, int32_t count, int32_t low, int32_t high)
        : begin(std::max(step > 0 ? low - start : start - (high - 1), 0)),
          end(std::min(step > 0 ? high - start : start - (low - 1), count)) {}
};

// Calls `convert(source, target, x, y)` for each pixel of the image that lies in a clip rectangle.
template <class Convert>
void walkImage(const GlContext* ctx, const GlPixelSpan* span, const GlBuffer* buffer, Convert convert) {
    const int32_t xStep = span->xStep, pixelSize = span->src.pixelSize;
    const int32_t columnCount = std::min(span->width, span->columns), rowCount = std::min(span->height, span->rowsLeft);
    for (int32_t i = 0; i < ctx->drawable->clipCount; ++i) {
        // The clip rectangles are moved by the window's origin to bring them into the coordinates
        // that the span counts in.
        const GlRect rect = ctx->drawable->clipRects[i].moved(ctx->window.originX, ctx->window.originY);
        const KeptPixels columns(span->firstColumn, xStep, columnCount, rect.left, rect.right);
        const KeptPixels rows(span->currentRow, span->yStep, rowCount, rect.top, rect.bottom);
        // The pixel loop stops on `x != endX`, so an empty range of columns would run past its
        // end. The row loop compares with `<` and needs no such test.
        if (columns.begin >= columns.end) continue;

        const int32_t firstX = span->firstColumn + columns.begin * xStep;
        const int32_t endX = span->firstColumn + columns.end * xStep;
        for (int32_t row = rows.begin; row < rows.end; ++row) {
            const int32_t y = span->currentRow + row * span->yStep;
            const uint8_t* source = span->src.rowAddress + row * span->src.rowStride + columns.begin * pixelSize;
            uint16_t* target = buffer->pixelAt<uint16_t>(firstX, y);
            // The source always moves forward through the image, while the target follows `xStep`.
            // A step of -1 therefore mirrors the image.
            for (int32_t x = firstX; x != endX; x += xStep, target += xStep, source += pixelSize)
                convert(source, target, x, y);
        }
    }
}

// Turns bytes into a pixel of the draw buffer.
class PixelPacker {
public:
    explicit PixelPacker(const GlContext* ctx)
        : red_{ctx->format.redBits, ctx->drawBuffer->redShift},
          green_{ctx->format.greenBits, ctx->drawBuffer->greenShift},
          blue_{ctx->format.blueBits, ctx->drawBuffer->blueShift} {}

    uint16_t truncated(uint32_t red, uint32_t green, uint32_t blue) const {
        return red_.truncated(red) | green_.truncated(green) | blue_.truncated(blue);
    }

    uint16_t dithered(uint32_t red, uint32_t green, uint32_t blue, uint32_t threshold) const {
        return red_.dithered(red, threshold) | green_.dithered(green, threshold) | blue_.dithered(blue, threshold);
    }

private:
    struct Channel {
        int32_t bits;
        uint32_t shift;

        // The low bits are dropped: 200 in a channel of 5 bits becomes 200 >> 3 = 25. A channel
        // may have at most 8 bits, or the shift count would be negative.
        uint32_t truncated(uint32_t byte) const { return byte >> (8 - bits) << shift; }
        uint32_t dithered(uint32_t byte, uint32_t threshold) const {
            // This is byte * (2^bits - 1) + threshold, divided by 256. Byte 100 in 5 bits gives
            // 3100, which becomes 12, or 13 where the threshold is 238 or 255. Even 255 with the
            // threshold 255 gives 8160 >> 8 = 31, so a channel never spills into its neighbour.
            return ((byte << bits) - byte + threshold) >> 8 << shift;
        }
    };

    Channel red_, green_, blue_;
};

// Only the first three bytes of each pixel are read, in the order red, green, blue. The distance
// to the next pixel comes from the span, so the same code serves images with three and with four
// bytes a pixel.
void __hwDrawPixelsRgb16(GlContext* ctx, const GlPixelSpan* span) {
    const PixelPacker packer(ctx);
    walkImage(ctx, span, ctx->drawBuffer->head.surface, [packer](const uint8_t* rgb, uint16_t* target, int, int) {
        *target = packer.truncated(rgb[0], rgb[1], rgb[2]);
    });
}

// The walk steps over the alpha byte.
constexpr Worker __hwDrawPixelsRgba16 = __hwDrawPixelsRgb16;

// The threshold is picked by the target's coordinates and not by the place in the image, so the
// pattern runs on without a seam between images drawn side by side.
void __hwDrawPixelsRgb16Dither(GlContext* ctx, const GlPixelSpan* span) {
    const PixelPacker packer(ctx);
    walkImage(ctx, span, ctx->drawBuffer->head.surface, [packer](const uint8_t* rgb, uint16_t* target, int x, int y) {
        *target = packer.dithered(rgb[0], rgb[1], rgb[2], __hwDitherMatrix4x4[y & 3][x & 3]);
    });
}

struct BytePositions {
    int red, green, blue, alpha;
};

// The last case stands for GL_RGBA. `chooseColorWorker` lets only the three formats with an alpha
// byte reach the alpha test worker, which is the one caller.
constexpr BytePositions bytePositions(GLenum format) {
    if (format == GL_BGRA_EXT) return {2, 1, 0, 3};
    if (format == GL_ABGR_EXT) return {3, 2, 1, 0};
    return {0, 1, 2, 3};
}

void __hwDrawPixelsRgbaAlphaTest16(GlContext* ctx, const GlPixelSpan* span) {
    const PixelPacker packer(ctx);
    const BytePositions at = bytePositions(span->src.format);
    // The table is indexed by the alpha byte, so the test costs one look-up. A pixel that fails
    // keeps its old value in the buffer.
    const uint8_t* passes = ctx->frontBuffer.alphaTestTable;
    walkImage(ctx, span, ctx->drawBuffer->head.surface, [=](const uint8_t* bytes, uint16_t* target, int, int) {
        if (passes[bytes[at.alpha]]) *target = packer.truncated(bytes[at.red], bytes[at.green], bytes[at.blue]);
    });
}

// The walk writes 16-bit pixels, which fits here only because `chooseDepthWorker` insists on a
// 16-bit depth buffer and on GL_UNSIGNED_SHORT.
void __hwDrawPixelsDepth16(GlContext* ctx, const GlPixelSpan* span) {
    walkImage(ctx, span, ctx->depthBuffer.head.surface, [](const uint8_t* depth, uint16_t* target, int, int) {
        std::memcpy(target, depth, sizeof *target);  // the image need not be aligned
    });
}

// Null unless the depths can be copied as they are, with nothing else to test or write.
Worker chooseDepthWorker(const GlContext* ctx, GLenum type, bool packed) {
    const GlState& state = ctx->state;
    const GlRasterFlags flags = ctx->span.rasterFlags;
    if (type != GL_UNSIGNED_SHORT || !ctx->format.hasDepth || ctx->format.depthBits != 16) return nullptr;
    // Drawing depths also produces fragments in the current raster colour. The worker writes no
    // colour, so every channel must be masked off.
    if (std::ranges::any_of(state.colorBuffer.colorMask, std::identity{}) || !state.depth.writeMask) return nullptr;
    // The depth buffer changes only through the depth test, so the test must be on and pass everywhere.
    if (!(flags & kRasterDepthTest) || state.depth.func != GL_ALWAYS) return nullptr;
    if (flags & (kRasterStencilTest | kRasterAlphaTest)) return nullptr;
    // A copy cannot scale, bias or swap bytes. The swap setting is ignored for a packed image.
    if (ctx->pixelPath.depthTransfer || (!packed && state.pixel.pixelUnpack.swapBytes)) return nullptr;
    return __hwDrawPixelsDepth16;
}

bool storesBytesUnchanged(const GlContext* ctx) {
    // Dithering and the alpha test are left out on purpose, because `chooseColorWorker` looks at
    // them itself.
    constexpr GlRasterFlags kFragmentWork = kRasterDepthTest | kRasterPolygonStipple | kRasterStencilTest |
                                            kRasterLogicOp | kRasterBlend | kRasterTexture | kRasterWriteMask |
                                            kRasterFragmentFog | kRasterVertexFog;
    const GlPixelTransfer& transfer = ctx->state.pixel.transfer;
    return !(ctx->span.rasterFlags & kFragmentWork) && !ctx->pixelPath.colorTransfer && transfer.indexOffset == 0 &&
           transfer.indexShift == 0;
}

Worker chooseColorWorker(const GlContext* ctx, GLenum format, GLenum type) {
    if (type != GL_UNSIGNED_BYTE || !storesBytesUnchanged(ctx)) return nullptr;
    // The workers write to one surface only, so drawing to both buffers goes to the core.
    if (ctx->state.colorBuffer.drawBufferMode == GL_NONE || ctx->bufferAccess.bothBuffers) return nullptr;
    if (ctx->drawBuffer->head.surface->bytesPerPixel != 2) return nullptr;

    const bool dither = ctx->span.rasterFlags & kRasterDither;
    // No worker combines the alpha test with dithering, and GL_RGB brings no alpha byte to test.
    // Both cases return null.
    if (ctx->span.rasterFlags & kRasterAlphaTest) {
        const bool hasAlphaByte = format == GL_RGBA || format == GL_BGRA_EXT || format == GL_ABGR_EXT;
        return hasAlphaByte && !dither ? __hwDrawPixelsRgbaAlphaTest16 : nullptr;
    }
    if (format == GL_RGB) return dither ? __hwDrawPixelsRgb16Dither : __hwDrawPixelsRgb16;
    return format == GL_RGBA ? __hwDrawPixelsRgba16 : nullptr;
}

Worker chooseWorker(const GlContext* ctx, GLenum format, GLenum type, bool packed) {
    const GlPixelTransfer& transfer = ctx->state.pixel.transfer;
    const auto isUnit = [](float zoom) { return zoom == 1.0f || zoom == -1.0f; };
    // A zoom of -1 is allowed because the walk can step backwards. Any other factor would repeat
    // or drop pixels, which the walk cannot do.
    if (!ctx->format.rgbaMode || !isUnit(transfer.zoomX) || !isUnit(transfer.zoomY)) return nullptr;
    return format == GL_DEPTH_COMPONENT ? chooseDepthWorker(ctx, type, packed) : chooseColorWorker(ctx, format, type);
}

void __hwDrawPixels(GlContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels,
                    bool packed) {
    // The guard comes before the choice and lives until the function returns, so it covers the
    // worker's writes and the core's route alike.
    const ScopedBufferAccess access(ctx, drawPixelsAccessMask(ctx, format));
    const Worker worker = chooseWorker(ctx, format, type, packed);
    if (!worker) return __glDoDrawPixelsSpans(ctx, width, height, format, type, pixels, packed);

    // The order matters: the span is described, then given the unpack state, then clipped, and the
    // layout that the walk reads its source addresses from is computed last. Nothing is drawn when
    // clipping leaves no pixels.
    GlPixelSpan span{};
    __glDescribeDrawPixels(ctx, &span, width, height, format, type, pixels);
    __glApplyUnpackState(ctx, &span, packed);
    if (!__glClipPixelRect(ctx, &span)) return;
    __glComputeSrcImageLayout(&span);
    worker(ctx, &span);
}

}  // namespace

void __hwChooseDrawPixelsProc(GlContext* ctx) {
    // The core's choice runs first, so that its own glDrawPixels cannot replace the one stored
    // after it. The worker is chosen anew in each call, so nothing else has to be decided here.
    __glChoosePixelProcs(ctx);
    ctx->procs.drawPixels = __hwDrawPixels;
}

}  // namespace sarne
