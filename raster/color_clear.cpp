// The colour clears. A surface's own fill is the fastest but cannot dither, and masks only where the engine fills a
// surface of 2 or 4 bytes per pixel in video memory; the fragment store can do everything, one pixel at a time; the
// rectangle fills lie between.
#include "raster/color_clear.h"

#include <algorithm>
#include <cstring>

#include "core/color_convert.h"
#include "icd/buffer_lock.h"
#include "raster/clear_box.h"
#include "raster/pixel_packing.h"

namespace sarne {
namespace {

GlColor clearColor(const GlContext* ctx) {
    GlColor color;
    __glScaleColor(ctx, &color, ctx->state.colorBuffer.clearColor.data());
    return color;
}

template <ChannelRounding round>
uint32_t clearPixel(const GlColorBuffer& buffer, bool withAlpha) {
    const GlColor color = clearColor(buffer.head.context);
    return packRgb<round>(buffer, color, 0) | (withAlpha ? packAlpha<round>(buffer, color) : 0);
}

uint32_t clearIndex(const GlColorBuffer& buffer) {
    return truncToInt64(buffer.head.context->state.colorBuffer.clearIndex) & buffer.redMax;
}

// A clear is dithered and masked like any fragment, but takes no blending and no logic operation.
void storeEverywhere(GlColorBuffer* buffer, const GlClipBox& box, const GlColor& color) {
    GlRasterFlags& flags = buffer->head.context->span.rasterFlags;
    const GlRasterFlags saved = flags;
    flags &= ~(kRasterBlend | kRasterLogicOp);
    GlFragment fragment{0, 0, 0, color};
    for (fragment.y = box.y0; fragment.y < box.y1; ++fragment.y) {
        for (fragment.x = box.x0; fragment.x < box.x1; ++fragment.x) buffer->storeFragment(buffer, &fragment);
    }
    flags = saved;
}

void __glClearRgbaBufferViaStore(GlColorBuffer* buffer, const GlClipBox& box) {
    storeEverywhere(buffer, box, clearColor(buffer->head.context));
}

void __glFillRgbaClearBox(GlColorBuffer* buffer, const GlClipBox& box) {
    GlContext* ctx = buffer->head.context;
    fillBox(ctx, *buffer->head.surface, box, clearPixel<roundTiesUp>(*buffer, ctx->format.alphaBits != 0));
}

// Fills a row with a pattern that repeats after whole words, starting `phase` bytes into it: bytes up to a word
// boundary, whole repeats as words, and bytes again.
template <size_t kPeriod>
void fillRowWithPattern(uintptr_t address, int bytes, const uint8_t (&pattern)[kPeriod], int phase) {
    const uintptr_t end = address + bytes;
    const auto storeByte = [&] { elementAt<uint8_t>(address++) = pattern[phase++ % kPeriod]; };
    while (address < end && address % sizeof(uint32_t) != 0) storeByte();

    std::array<uint8_t, kPeriod> rotated;
    std::rotate_copy(pattern, pattern + phase % kPeriod, pattern + kPeriod, rotated.begin());
    using Words = std::array<uint32_t, kPeriod / sizeof(uint32_t)>;
    const auto words = std::bit_cast<Words>(rotated);
    for (; end - address >= kPeriod; address += kPeriod) elementAt<Words>(address) = words;
    while (address < end) storeByte();
}

// Four pixels make three words.
void __glFillRgbClearBox24(GlColorBuffer* buffer, const GlClipBox& box) {
    constexpr int kPixelBytes = 3;
    const uint32_t pixel = clearPixel<roundTiesToEven>(*buffer, false);
    const uint32_t shifts[] = {buffer->blueShift, buffer->greenShift, buffer->redShift};
    uint8_t pattern[4 * kPixelBytes];
    for (size_t i = 0; i < sizeof(pattern); ++i) pattern[i] = pixel >> shifts[i % kPixelBytes];
    for (int y = box.y0; y < box.y1; ++y) {
        fillRowWithPattern(pixelAddress24(*buffer->head.surface, box.x0, y), kPixelBytes * box.width(), pattern, 0);
    }
}

// Each row of the dither matrix makes a pattern of two words.
template <class Pixel>
void fillDithered(GlColorBuffer* buffer, const GlClipBox& box) {
    constexpr int kPatternBytes = 8, kPatternPixels = kPatternBytes / sizeof(Pixel);
    const GlColor color = clearColor(buffer->head.context);
    uint8_t patterns[kDitherSize][kPatternBytes];
    for (int y = 0; y < kDitherSize; ++y) {
        for (int x = 0; x < kPatternPixels; ++x) {
            const Pixel pixel = packRgb<roundTiesToEven>(*buffer, color, ditherOffset(x, y));
            std::memcpy(&patterns[y][x * sizeof(Pixel)], &pixel, sizeof(Pixel));
        }
    }
    for (int y = box.y0; y < box.y1; ++y) {
        fillRowWithPattern(pixelAddress(*buffer->head.surface, box.x0, y), box.width() * sizeof(Pixel),
                           patterns[y % kDitherSize], box.x0 * sizeof(Pixel));
    }
}

constexpr auto __glFillRgbaClearBoxDither8 = fillDithered<uint8_t>;
constexpr auto __glFillRgbaClearBoxDither16 = fillDithered<uint16_t>;

GlClearFillProc rgbaClearFill(const GlContext* ctx, const GlColorBuffer* buffer) {
    const int bytesPerPixel = ctx->format.bufferBits / 8;
    if (buffer->keepMask != 0) return __glClearRgbaBufferViaStore;
    if (bytesPerPixel == 3) return __glFillRgbClearBox24;
    if (bytesPerPixel == 4 || !(ctx->span.rasterFlags & kRasterDither)) return __glFillRgbaClearBox;
    return bytesPerPixel == 1 ? __glFillRgbaClearBoxDither8 : __glFillRgbaClearBoxDither16;
}

// The engine's fill keeps the bits that the colour mask protects.
bool surfaceFillMasks(const GlContext* ctx, const GlBuffer& surface) {
    return surface.clear && surface.inVideoMemory && (ctx->format.bufferBits == 16 || ctx->format.bufferBits == 32);
}

bool clearsBySurface(const GlContext* ctx, const GlColorBuffer* buffer) {
    const GlBuffer& surface = *buffer->head.surface;
    return buffer->keepMask == 0 ? surface.clear != nullptr : surfaceFillMasks(ctx, surface);
}

// A change of the window, which taking the lock brings to light, can cost a surface its own fill.
void clearBySurfaceIfItCan(GlColorBuffer* buffer, uint32_t pixel) {
    GlContext* ctx = buffer->head.context;
    const ScopedDrawableLock lock(ctx);
    GlBuffer& surface = *buffer->head.surface;
    if (clearsBySurface(ctx, buffer)) {
        fillBySurface(ctx, surface, ctx->clip.box, pixel);
    } else {
        __glClearRgbaBuffer(buffer);
    }
}

void __glClearRgbaBufferBySurfaceFill(GlColorBuffer* buffer) {
    clearBySurfaceIfItCan(buffer, clearPixel<roundTiesToEven>(*buffer, buffer->head.context->format.alphaBits != 0));
}

void __glFillIndexClearBox(GlColorBuffer* buffer) { clearBySurfaceIfItCan(buffer, clearIndex(*buffer)); }

void fillIndexBox(GlColorBuffer* buffer, const GlClipBox& box) {
    fillBox(buffer->head.context, *buffer->head.surface, box, clearIndex(*buffer));
}

void clearIndexViaStore(GlColorBuffer* buffer, const GlClipBox& box) {
    storeEverywhere(buffer, box, {static_cast<float>(clearIndex(*buffer)), 0, 0, 0});
}

void __glClearRgbaBufferClipRects(GlColorBuffer* buffer) {
    const GlContext* ctx = buffer->head.context;
    for (int i = 0; i < ctx->drawable->clipCount; ++i) {
        const GlRect rect = ctx->drawable->clipRects[i].moved(kWindowBias, kWindowBias);
        const GlClipBox part = overlap({rect.left, rect.top, rect.right, rect.bottom}, ctx->clip.box);
        if (!part.empty()) buffer->clearFill(buffer, part);
    }
}

}  // namespace

void __glClearRgbaBuffer(GlColorBuffer* buffer) {
    GlContext* ctx = buffer->head.context;
    const ScopedBufferAccess access(ctx, buffer == &ctx->frontBuffer ? kBufferFront : kBufferBack);
    ctx->procs.flushHw(ctx);
    if (ctx->span.rasterFlags & kRasterFrontBuffer) {
        __glClearRgbaBufferClipRects(buffer);
    } else if (!ctx->clip.box.empty()) {
        buffer->clearFill(buffer, ctx->clip.box);
    }
}

void chooseRgbaClear(const GlContext* ctx, GlColorBuffer* buffer) {
    buffer->clear = clearsBySurface(ctx, buffer) ? __glClearRgbaBufferBySurfaceFill : __glClearRgbaBuffer;
    buffer->clearFill = rgbaClearFill(ctx, buffer);
}

void chooseIndexClear(GlColorBuffer* buffer) {
    const bool masked = buffer->keepMask != 0;
    buffer->clear = masked ? __glClearIndexBuffer : __glFillIndexClearBox;
    buffer->clearFill = masked ? clearIndexViaStore : fillIndexBox;
}

}  // namespace sarne
