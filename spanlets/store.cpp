// Store spanlets: the last stage behind a colour stage. There is one for each logic operation and for each of five
// common blends, dithered and not, so that no pixel loop tests any state.
#include <optional>

#include "raster/pixel_packing.h"
#include "spanlets/families.h"
#include "spanlets/store_math.h"
#include "spanlets/walk.h"

namespace sarne {
namespace {

template <class Format, GLenum op, bool dither>
PIXEL_LOOP void SPANLET storeSpan(uint32_t coverage, GlSpan* span) {
    ChunkPosition position;
    PixelCursor<Format::kBytes> pixel(span, span->colorAddr);
    DitherCursor<dither> dithering(span);
    const auto store = [&] {
        const uint32_t source = packEntry<Format>(span, position.index, dither, dithering.word());
        pixel.store(applyLogicOp(op, source, pixel.load()));
    };
    walkChunk(coverage, store, position, pixel, dithering);
}

template <class Format, BlendFactors factors, bool dither>
PIXEL_LOOP void SPANLET blendSpan(uint32_t coverage, GlSpan* span) {
    // The other pairs weigh two bytes with factors that add up to at most one.
    constexpr bool kMayOverflow = dither || factors.destination == GL_ONE;

    ChunkPosition position;
    PixelCursor<Format::kBytes> pixel(span, span->colorAddr);
    DitherCursor<dither> dithering(span);
    const auto blend = [&] {
        pixel.store(blendEntry<Format>(span->colors[position.index], pixel.load(), factors.source, factors.destination,
                                       dithering.word(), kMayOverflow));
    };
    walkChunk(coverage, blend, position, pixel, dithering);
}

constexpr bool logicOpUsesSource(GLenum op) {
    return op != GL_CLEAR && op != GL_NOOP && op != GL_INVERT && op != GL_SET;
}

constexpr std::optional<BlendFactors> specialisedBlend(uint32_t index) {
    for (const BlendFactors& factors : kSpecialisedBlends) {
        if ((index & ~kStoreDither) == (kStoreAlpha | kStoreBlend | uint32_t{factors.pair})) return factors;
    }
    return std::nullopt;
}

// No layout stores alpha, so kStoreAlpha alone changes nothing.
template <class Format, uint32_t size = kRgbStoreTableSize>
constexpr auto kStoreSpans = spanletTable<size>([](auto index) -> GlSpanlet {
    constexpr bool kDither = (index & kStoreDither) && Format::kDithers;
    if constexpr (!(index & kStoreBlend)) {
        constexpr GLenum kOp = GL_CLEAR + (index & kStoreOperation);
        constexpr bool kDithersSource = kDither && logicOpUsesSource(kOp);
        return storeSpan<Format, kOp, kDithersSource>;
    } else if constexpr (specialisedBlend(index).has_value()) {
        return blendSpan<Format, *specialisedBlend(index), kDither>;
    } else {
        return nullptr;
    }
});

constexpr auto& __glStoreSpanCi8 = kStoreSpans<Ci8, kIndexStoreTableSize>;
constexpr auto& __glStoreSpanRgb332 = kStoreSpans<Rgb332>;
constexpr auto& __glStoreSpanRgb555 = kStoreSpans<Rgb555>;
constexpr auto& __glStoreSpanRgb565 = kStoreSpans<Rgb565>;
constexpr auto& __glStoreSpanXrgb8888 = kStoreSpans<Xrgb8888>;

}  // namespace

constexpr ByFormat<const GlSpanlet*> __glStoreSpanTables = byFormat<const GlSpanlet*>({
    {kSpanFormatCi8, __glStoreSpanCi8.data()},
    {kSpanFormatRgb332, __glStoreSpanRgb332.data()},
    {kSpanFormatRgb555, __glStoreSpanRgb555.data()},
    {kSpanFormatRgb565, __glStoreSpanRgb565.data()},
    {kSpanFormatXrgb8888, __glStoreSpanXrgb8888.data()},
});

}  // namespace sarne
