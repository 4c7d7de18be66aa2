// The generic stores, for states without a specialised one: any blend factors, a partial write mask, 24-bit pixels.
// They decide for each pixel what the others have had decided at compile time.
#include "context.h"
#include "raster/pixel_packing.h"
#include "spanlets/families.h"
#include "spanlets/store_math.h"
#include "spanlets/walk.h"

namespace sarne {
namespace {

// Turns colour entries into pixels and writes them, with blending, dithering, logic operation and
// masking as the flags ask at run time. An entry goes through sourcePixel to become a packed
// value, which the logic operation and then the write mask combine with the old pixel. The state
// is read again at every call, and has to be, because __glStoreSpanTwoBuffers changes drawBuffer
// between two calls.
template <class Format>
PIXEL_LOOP void SPANLET storeSpanGeneric(uint32_t coverage, GlSpan* span) {
    const GlContext* ctx = span->context;
    const GlRasterFlags flags = ctx->span.rasterFlags;
    const GlColorBufferState& state = ctx->state.colorBuffer;
    const GlColorBuffer* buffer = ctx->drawBuffer;
    const bool dither = Format::kDithers && (flags & kRasterDither);

    ChunkPosition position;
    PixelCursor<Format::kBytes> pixel(span, span->colorAddr);
    DitherCursor<Format::kDithers> dithering(span);
    const auto sourcePixel = [&](uint32_t old) {
        // blendEntry is not given the value of dither, so the word itself has to be zero when
        // dithering is off.
        const uint32_t word = dither ? dithering.word() : 0;
        if constexpr (!Format::kIndexed) {
            if (flags & kRasterBlend) {
                return blendEntry<Format>(span->colors[position.index], old, state.blendSrc, state.blendDst, word,
                                          true);
            }
        }
        return packEntry<Format>(span, position.index, dither, word);
    };
    const auto store = [&] {
        // Reading the buffer is skipped when nothing below uses the old pixel; the 0 then has no
        // effect.
        const uint32_t old = flags & (kRasterBlend | kRasterLogicOp | kRasterWriteMask) ? pixel.load() : 0;
        uint32_t result = sourcePixel(old);
        if (flags & kRasterLogicOp) result = applyLogicOp(state.logicOp, result, old);
        // The two masks have to be complements. In Rgb565 with a writeMask of 0xF800 and a
        // keepMask of 0x07FF, 0xFFFF over 0x1234 becomes 0xF800 | 0x0234 = 0xFA34.
        if (flags & kRasterWriteMask) result = (result & buffer->writeMask) | (old & buffer->keepMask);
        pixel.store(result);
    };
    walkChunk(coverage, store, position, pixel, dithering);
}

constexpr GlSpanlet __glStoreSpanGenericCi8 = storeSpanGeneric<Ci8>;
constexpr GlSpanlet __glStoreSpanGenericRgb332 = storeSpanGeneric<Rgb332>;
constexpr GlSpanlet __glStoreSpanGenericRgb555 = storeSpanGeneric<Rgb555>;
constexpr GlSpanlet __glStoreSpanGenericRgb565 = storeSpanGeneric<Rgb565>;
constexpr GlSpanlet __glStoreSpanGenericRgb888 = storeSpanGeneric<Rgb888>;
constexpr GlSpanlet __glStoreSpanGenericXrgb8888 = storeSpanGeneric<Xrgb8888>;

}  // namespace

// The two layouts with alpha have none, because the chooser refuses them.
constexpr ByFormat<GlSpanlet> __glGenericStoreSpans = byFormat<GlSpanlet>({
    {kSpanFormatCi8, __glStoreSpanGenericCi8},
    {kSpanFormatRgb332, __glStoreSpanGenericRgb332},
    {kSpanFormatRgb555, __glStoreSpanGenericRgb555},
    {kSpanFormatRgb565, __glStoreSpanGenericRgb565},
    {kSpanFormatRgb888, __glStoreSpanGenericRgb888},
    {kSpanFormatXrgb8888, __glStoreSpanGenericXrgb8888},
});

}  // namespace sarne
