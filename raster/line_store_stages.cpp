// The stages that store a line: through the buffer's fragment store, or straight into the surface.
#include "raster/addressing.h"
#include "raster/line_stages.h"
#include "raster/pixel_packing.h"
#include "raster/stage_loops.h"

namespace sarne {
namespace {

// Writes the pixels of a line in one of two ways. The generic store hands each pixel as a fragment
// to the storeFragment of span.colorBuffer, while the direct store packs the colour and overwrites
// the surface at the walker's address. Format, colour source, dithering and masking are template
// arguments, and the functions at the end name the combinations. Both ways return false, since
// storing rejects no pixel.
template <bool masked>
bool storeGeneric(GlContext* ctx) {
    const GlSpanState& span = ctx->span;
    LineWalker pixel(ctx->line);
    const auto store = [&](int i) {
        const GlFragment fragment{pixel.x, pixel.y, 0, span.colors[i]};
        span.colorBuffer->storeFragment(span.colorBuffer, &fragment);
    };
    forEachPixel<masked>(span, store, pixel);
    return false;
}

struct Index8 {
    // The index is taken from red alone; the other channels are ignored.
    static uint8_t pack(const GlColorBuffer&, const GlColor& color, float offset) {
        return roundTiesToEven(color.r, offset);
    }
};

struct Rgb16 {
    static uint16_t pack(const GlColorBuffer& buffer, const GlColor& color, float offset) {
        return packRgb<roundTiesToEven>(buffer, color, offset);
    }
};

// Options of a direct store.
enum : uint32_t {
    // Varying has no bit of its own, it is the absence of kFlat. So kDither alone means a dithered
    // line whose colour varies.
    kVarying = 0,
    kFlat = 0x1,  // every pixel has the first one's colour
    kDither = 0x2,
};

template <class Format, uint32_t options, bool masked>
bool storeDirect(GlContext* ctx) {
    const GlSpanState& span = ctx->span;
    const GlColorBuffer& buffer = *span.colorBuffer;
    // For plain kFlat this is the value of the whole line, so entry 0 must hold the colour even if
    // the mask drops the first pixel. The other options use the line just for the type of `packed`
    // and pack again below.
    auto packed = Format::pack(buffer, span.colors[0], 0);
    // Given a surface, the walker keeps an address as well as the x and y that dithering needs.
    LineWalker pixel(ctx->line, *buffer.head.surface);
    const auto store = [&](int i) {
        // Just the undithered flat line skips this. A dithered flat line keeps colour 0 but still
        // packs for each pixel, because the offset changes with the position.
        if (options != kFlat) {
            const float offset = options & kDither ? ditherOffset(pixel.x, pixel.y) : 0;
            packed = Format::pack(buffer, span.colors[options & kFlat ? 0 : i], offset);
        }
        // The type of `packed` sets the width of the write: one byte for Index8, two for Rgb16.
        elementAt<decltype(packed)>(pixel.address) = packed;
    };
    // The lambda holds the walker by reference and so sees each position that the loop moves it
    // to.
    forEachPixel<masked>(span, store, pixel);
    return false;
}

}  // namespace

bool __glLineStageStoreGeneric(GlContext* ctx) { return storeGeneric<kPrimary>(ctx); }
bool __glLineStageStoreGenericMasked(GlContext* ctx) { return storeGeneric<kMasked>(ctx); }

bool __glLineStageStoreIndex8Flat(GlContext* ctx) { return storeDirect<Index8, kFlat, kPrimary>(ctx); }
bool __glLineStageStoreIndex8FlatMasked(GlContext* ctx) { return storeDirect<Index8, kFlat, kMasked>(ctx); }
bool __glLineStageStoreIndex8(GlContext* ctx) { return storeDirect<Index8, kVarying, kPrimary>(ctx); }
bool __glLineStageStoreIndex8Masked(GlContext* ctx) { return storeDirect<Index8, kVarying, kMasked>(ctx); }
bool __glLineStageStoreIndex8FlatDither(GlContext* ctx) { return storeDirect<Index8, kFlat | kDither, kPrimary>(ctx); }
bool __glLineStageStoreIndex8FlatDitherMasked(GlContext* ctx) {
    return storeDirect<Index8, kFlat | kDither, kMasked>(ctx);
}
bool __glLineStageStoreIndex8Dither(GlContext* ctx) { return storeDirect<Index8, kDither, kPrimary>(ctx); }
bool __glLineStageStoreIndex8DitherMasked(GlContext* ctx) { return storeDirect<Index8, kDither, kMasked>(ctx); }

bool __glLineStageStore16Flat(GlContext* ctx) { return storeDirect<Rgb16, kFlat, kPrimary>(ctx); }
bool __glLineStageStore16FlatMasked(GlContext* ctx) { return storeDirect<Rgb16, kFlat, kMasked>(ctx); }
bool __glLineStageStore16(GlContext* ctx) { return storeDirect<Rgb16, kVarying, kPrimary>(ctx); }
bool __glLineStageStore16Masked(GlContext* ctx) { return storeDirect<Rgb16, kVarying, kMasked>(ctx); }
// This reads an entry of span.colors for each pixel stored, so the array must be filled along the
// line even when the colour is the same throughout.
bool __glLineStageStore16Dither(GlContext* ctx) { return storeDirect<Rgb16, kDither, kPrimary>(ctx); }
bool __glLineStageStore16DitherMasked(GlContext* ctx) { return storeDirect<Rgb16, kDither, kMasked>(ctx); }

}  // namespace sarne
