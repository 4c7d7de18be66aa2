// RGBA colour buffers of one to four bytes per pixel: their stores and reads, and the choice among them.
#include <bit>

#include "raster/addressing.h"
#include "raster/color.h"
#include "raster/color_access.h"
#include "raster/color_clear.h"
#include "spanlets/chooser.h"

namespace sarne {
namespace {

// The pixel code below is written once and takes a format as a template argument, for its size,
// address, load and store. Alpha is a separate flag because 32-bit pixels come with and without
// it.
template <class Pixel, bool withAlpha = false>
struct WholePixels {
    static constexpr int kBytes = sizeof(Pixel);
    static constexpr bool kHasAlpha = withAlpha;

    static uintptr_t address(const GlColorBuffer& buffer, int x, int y) {
        return pixelAddress(*buffer.head.surface, x, y);
    }
    static uint32_t load(const GlColorBuffer&, uintptr_t address) { return elementAt<Pixel>(address); }
    static void store(const GlColorBuffer&, uintptr_t address, uint32_t pixel) { elementAt<Pixel>(address) = pixel; }
};

using Rgb8 = WholePixels<uint8_t>;
using Rgb16 = WholePixels<uint16_t>;
using Rgb32 = WholePixels<uint32_t>;
using Rgba32 = WholePixels<uint32_t, true>;

// Blue, green and red, in this order in memory.
struct Rgb24 {
    // Pixels lie packed without padding, so this is also the step from one to the next along a
    // span.
    static constexpr int kBytes = 3;
    static constexpr bool kHasAlpha = false;

    static uintptr_t address(const GlColorBuffer& buffer, int x, int y) {
        return pixelAddress24(*buffer.head.surface, x, y);
    }

    // Puts each byte at its channel's shift, so that the masks and the logic operation see the
    // layout packRgb makes. With shifts of 16, 8 and 0 for red, green and blue, the bytes 10 20 30
    // (hex) load as 0x302010.
    static uint32_t load(const GlColorBuffer& buffer, uintptr_t address) {
        const uint8_t* bytes = &elementAt<uint8_t>(address);
        return bytes[0] << buffer.blueShift | bytes[1] << buffer.greenShift | bytes[2] << buffer.redShift;
    }

    // Each assignment keeps only the low eight bits of the shifted pixel, which drops the channels
    // above. Writing single bytes leaves the neighbouring pixel untouched.
    static void store(const GlColorBuffer& buffer, uintptr_t address, uint32_t pixel) {
        uint8_t* bytes = &elementAt<uint8_t>(address);
        bytes[0] = pixel >> buffer.blueShift;
        bytes[1] = pixel >> buffer.greenShift;
        bytes[2] = pixel >> buffer.redShift;
    }
};

// Blending, dithering, the logic operation and the write mask.
template <class Format>
[[gnu::always_inline]] inline void writePixel(GlContext* ctx, GlColorBuffer* buffer, const GlFragment* fragment,
                                              uintptr_t address) {
    // The result of blending goes into a local because the fragment may serve again: a wide point
    // passes the same one for each of its pixels.
    GlColor blended;
    const GlColor* color = &fragment->color;
    if (ctx->span.rasterFlags & kRasterBlend) {
        ctx->procs.blendFragment(ctx, buffer, fragment, &blended);
        color = &blended;
    }
    // Four-byte pixels are not dithered, and alpha is not dithered in any format.
    const float offset = Format::kBytes == 4 ? 0 : fragmentDitherOffset(ctx, fragment->x, fragment->y);
    // The offset moves the rounding point. A level of 10.6 becomes 10 at the lowest threshold, as
    // 10.6 - 0.46875 + 0.5 is 10.63, but 11 at the highest, as 10.6 + 0.46875 + 0.5 is 11.57.
    uint32_t pixel = packRgb<roundTiesUp>(*buffer, *color, offset);
    if (Format::kHasAlpha) pixel |= packAlpha<roundTiesUp>(*buffer, *color);
    // Blending works on colours and so comes before packing; the logic operation and the mask work
    // on bits and come after. The old pixel is loaded even when neither needs it, which is why
    // overwriteSpan exists.
    Format::store(*buffer, address, mergePixel(ctx, *buffer, pixel, Format::load(*buffer, address)));
}

template <class Format>
void storeFragment(GlColorBuffer* buffer, const GlFragment* fragment) {
    GlContext* ctx = buffer->head.context;
    if (isCovered(ctx, fragment->x, fragment->y)) return;
    writePixel<Format>(ctx, buffer, fragment, Format::address(*buffer, fragment->x, fragment->y));
}

// Calls store(x, colour, address) for each pixel of the span that no other window covers.
template <class Format, class Store>
[[gnu::always_inline]] inline void forEachUncoveredPixel(GlContext* ctx, Store store) {
    const GlSpanState& span = ctx->span;
    const GlColor* color = span.colors;
    uintptr_t address = Format::address(*span.colorBuffer, span.x, span.y);
    // Colour and address advance over covered pixels too, so that each colour stays with its own
    // x.
    for (int x = span.x, end = x + span.length; x < end; ++x, ++color, address += Format::kBytes) {
        if (!isCovered(ctx, x, span.y)) store(x, *color, address);
    }
}

// Does per pixel what storeFragment does, but steps the address along the row instead of finding
// it anew each time.
bool __glStoreSpan16Generic(GlContext* ctx) {
    forEachUncoveredPixel<Rgb16>(ctx, [ctx](int x, const GlColor& color, uintptr_t address) {
        const GlFragment fragment{x, ctx->span.y, 0, color};
        writePixel<Rgb16>(ctx, ctx->span.colorBuffer, &fragment, address);
    });
    // Storing rejects no pixel, so the mask stays as it was.
    return false;
}

// For when nothing of the old pixel matters.
template <class Format, bool dither>
bool overwriteSpan(GlContext* ctx) {
    const GlColorBuffer& buffer = *ctx->span.colorBuffer;
    const uint32_t y = ctx->span.y;
    forEachUncoveredPixel<Format>(ctx, [&](int x, const GlColor& color, uintptr_t address) {
        // There is no load and no merge: bits outside red, green and blue become 0. Ties may round
        // differently here than in writePixel.
        Format::store(buffer, address, packRgb<roundTiesToEven>(buffer, color, dither ? ditherOffset(x, y) : 0));
    });
    return false;
}

template <class Format>
void readPixel(GlColorBuffer* buffer, int x, int y, GlColor* color) {
    // A hidden pixel reads as zero in all channels, even alpha in a format that has none.
    if (isHidden(buffer, x, y)) {
        *color = {};
        return;
    }
    const uint32_t pixel = Format::load(*buffer, Format::address(*buffer, x, y));
    // Levels stay in buffer units and are not scaled to 0..1. For 5-6-5 bits, 0xF81F gives red
    // 0xF81F >> 11 = 31, and green 0x7C0 & 63 = 0, the mask having removed the red bits.
    const auto level = [pixel](uint32_t shift, int32_t max) -> float {
        return static_cast<int32_t>(pixel >> shift) & max;
    };
    *color = {level(buffer->redShift, buffer->redMax), level(buffer->greenShift, buffer->greenMax),
              level(buffer->blueShift, buffer->blueMax),
              Format::kHasAlpha ? level(buffer->alphaShift, buffer->alphaMax) : buffer->alphaScale};
}

constexpr auto __glStoreRgbaFragment8 = storeFragment<Rgb8>;
constexpr auto __glStoreRgbaFragment16 = storeFragment<Rgb16>;
constexpr auto __glStoreRgbaFragment24 = storeFragment<Rgb24>;
constexpr auto __glStoreRgbaFragment32 = storeFragment<Rgb32>;
constexpr auto __glStoreRgbaFragment32Alpha = storeFragment<Rgba32>;

constexpr auto __glStoreSpanRgbaGeneric = storeSpanByFragments;
constexpr auto __glStoreSpanRgbaMasked = storeSpanByFragmentsMasked;
constexpr auto __glStoreSpan16Plain = overwriteSpan<Rgb16, false>;
constexpr auto __glStoreSpan16Dither = overwriteSpan<Rgb16, true>;
constexpr auto __glStoreSpanRgb24 = overwriteSpan<Rgb24, false>;

constexpr auto __glReadRgbaPixel8 = readPixel<Rgb8>;
constexpr auto __glReadRgbaPixel16 = readPixel<Rgb16>;
constexpr auto __glReadRgbaPixel24 = readPixel<Rgb24>;
constexpr auto __glReadRgbaPixel32 = readPixel<Rgb32>;
constexpr auto __glReadRgbaPixel32Alpha = readPixel<Rgba32>;

// Chosen as a pair, so that stores and reads agree on the layout.
struct PixelProcs {
    GlStoreFragmentProc store;
    GlReadPixelProc read;
};

PixelProcs pixelProcsFor(const GlPixelFormatInfo& format) {
    switch (format.bufferBits) {
    case 8: return {__glStoreRgbaFragment8, __glReadRgbaPixel8};
    case 16: return {__glStoreRgbaFragment16, __glReadRgbaPixel16};
    case 24: return {__glStoreRgbaFragment24, __glReadRgbaPixel24};
    // Any depth other than 8, 16 or 24 is treated as four bytes.
    default:
        if (format.alphaMask) return {__glStoreRgbaFragment32Alpha, __glReadRgbaPixel32Alpha};
        return {__glStoreRgbaFragment32, __glReadRgbaPixel32};
    }
}

// Padding bits belong to no channel and are absent here.
uint32_t channelBits(const GlPixelFormatInfo& format) {
    return format.redMask | format.greenMask | format.blueMask | format.alphaMask;
}

uint32_t enabledChannelBits(const GlContext* ctx) {
    const GlPixelFormatInfo& format = ctx->format;
    const GLboolean* enabled = ctx->state.colorBuffer.colorMask;
    return (enabled[0] ? format.redMask : 0) | (enabled[1] ? format.greenMask : 0) |
           (enabled[2] ? format.blueMask : 0) | (enabled[3] ? format.alphaMask : 0);
}

// True if mergePixel would take nothing from the old pixel. It relies on keepMask being up to
// date.
bool overwritesPixels(const GlContext* ctx, const GlColorBuffer* buffer) {
    return buffer->keepMask == 0 && !(ctx->span.rasterFlags & (kRasterBlend | kRasterLogicOp));
}

// The write masks are set first, because overwritesPixels reads keepMask when the span store is
// chosen.
void __glChooseRgbaBufferProcs(GlContext* ctx, GlColorBuffer* buffer) {
    setWriteMasks(ctx, buffer, channelBits(ctx->format), enabledChannelBits(ctx));
    setFragmentStore(buffer, pixelProcsFor(ctx->format).store);
    const bool plain24 = ctx->format.bufferBits == 24 && overwritesPixels(ctx, buffer);
    buffer->storeSpan = plain24 ? __glStoreSpanRgb24 : __glStoreSpanRgbaGeneric;
    chooseRgbaClear(ctx, buffer);
}

// Runs the general choice, then replaces its span store. When writeMask is 0 and pixels are not
// simply overwritten, the general store stays.
void __glChooseRgb16BufferProcs(GlContext* ctx, GlColorBuffer* buffer) {
    __glChooseRgbaBufferProcs(ctx, buffer);
    if (overwritesPixels(ctx, buffer)) {
        buffer->storeSpan = ctx->span.rasterFlags & kRasterDither ? __glStoreSpan16Dither : __glStoreSpan16Plain;
    } else if (buffer->writeMask != 0) {
        buffer->storeSpan = __glStoreSpan16Generic;
    }
}

// An empty mask needs its own case: countr_zero would give 32, and shifting a 32-bit value by that
// is undefined.
uint32_t shiftOf(uint32_t mask) { return mask ? std::countr_zero(mask) : 0; }
// The mask's bits must be contiguous. 0x7E0 has shift 5 and maximum 63; an empty mask gives 0, so
// its channel clamps to 0 and adds no bits.
int32_t maximumOf(uint32_t mask) { return mask >> shiftOf(mask); }

}  // namespace

void __glSetupRgbaColorBuffer(GlColorBuffer* buffer, GlContext* ctx) {
    // Without alpha bits, fragments still carry alpha for blending and the alpha test.
    constexpr int32_t kImpliedAlphaMax = 255;
    const GlPixelFormatInfo& format = ctx->format;
    setupColorBuffer(buffer, pixelProcsFor(format).read);
    buffer->chooseProcs = format.bufferBits == 16 ? __glChooseRgb16BufferProcs : __glChooseRgbaBufferProcs;
    // A general store that works under any state, until chooseProcs picks one to suit.
    buffer->storeSpan = __glStoreSpanRgbaGeneric;
    buffer->storeSpanMasked = __glStoreSpanRgbaMasked;
    buffer->clear = __glClearRgbaBuffer;

    buffer->redShift = shiftOf(format.redMask);
    buffer->greenShift = shiftOf(format.greenMask);
    buffer->blueShift = shiftOf(format.blueMask);
    buffer->alphaShift = shiftOf(format.alphaMask);
    // One level is one unit of colour, so the scale, the clamp and the read mask are the same
    // number.
    buffer->redScale = buffer->redClamp = buffer->redMax = maximumOf(format.redMask);
    buffer->greenScale = buffer->greenClamp = buffer->greenMax = maximumOf(format.greenMask);
    buffer->blueScale = buffer->blueClamp = buffer->blueMax = maximumOf(format.blueMask);
    // Where the format has no alpha, readPixel returns alphaScale, so such pixels read as opaque
    // at 255.
    buffer->alphaScale = buffer->alphaMax = format.alphaMask ? maximumOf(format.alphaMask) : kImpliedAlphaMax;
    buffer->writeMask = channelBits(format);
    __glClassifySpanFormat(ctx, buffer);
}

}  // namespace sarne
