// Colour-index buffers of 8, 16 and 32 bits. An index is dithered and masked, but neither blended nor clamped.
#include "raster/addressing.h"
#include "raster/color.h"
#include "raster/color_access.h"
#include "raster/color_clear.h"
#include "spanlets/chooser.h"

namespace sarne {
namespace {

// Gives a colour-index buffer its procedures, with a template instance for each pixel size.
// __glSetupIndexColorBuffer installs the read, span and clear procedures and the limits of the
// format. The chooseProcs that it installs then derives the write masks and the fragment store
// from the current state. An index travels in the red channel of a GlColor.
template <class Pixel>
void storeFragment(GlColorBuffer* buffer, const GlFragment* fragment) {
    GlContext* ctx = buffer->head.context;
    const int x = fragment->x, y = fragment->y;
    if (isCovered(ctx, x, y)) return;
    // The added half makes the truncation round: 6.5 with no dither offset gives 7. The 64-bit
    // result is then cut to its low 32 bits, so an index that is too large wraps around instead of
    // stopping at the maximum.
    const uint32_t index = truncToInt64(double{fragment->color.r} + fragmentDitherOffset(ctx, x, y) + 0.5);
    Pixel& pixel = elementAt<Pixel>(pixelAddress(*buffer->head.surface, x, y));
    pixel = mergePixel(ctx, *buffer, index, pixel);
}

template <class Pixel>
void readPixel(GlColorBuffer* buffer, int x, int y, GlColor* color) {
    // A hidden pixel reads as index 0. Green, blue and alpha keep whatever the caller had in them.
    color->r = isHidden(buffer, x, y) ? 0 : elementAt<Pixel>(pixelAddress(*buffer->head.surface, x, y));
}

constexpr auto __glStoreIndexFragment8 = storeFragment<uint8_t>;
constexpr auto __glStoreIndexFragment16 = storeFragment<uint16_t>;
constexpr auto __glStoreIndexFragment32 = storeFragment<uint32_t>;

constexpr auto __glStoreIndexSpan = storeSpanByFragments;
constexpr auto __glStoreIndexSpanMasked = storeSpanByFragmentsMasked;

constexpr auto __glReadIndexPixel8 = readPixel<uint8_t>;
constexpr auto __glReadIndexPixel16 = readPixel<uint16_t>;
constexpr auto __glReadIndexPixel32 = readPixel<uint32_t>;

template <class Proc>
Proc byPixelSize(const GlContext* ctx, Proc for8, Proc for16, Proc for32) {
    // Sizes between the three round up: 4 bits use the 8-bit procedure, 12 the 16-bit one and 24
    // the 32-bit one.
    return ctx->format.bufferBits <= 8 ? for8 : ctx->format.bufferBits <= 16 ? for16 : for32;
}

void __glChooseIndexBufferProcs(GlContext* ctx, GlColorBuffer* buffer) {
    // The masks depend on redMax, so __glSetupIndexColorBuffer must have run on this buffer.
    setWriteMasks(ctx, buffer, buffer->redMax, ctx->state.colorBuffer.indexMask);
    setFragmentStore(buffer,
                     byPixelSize(ctx, __glStoreIndexFragment8, __glStoreIndexFragment16, __glStoreIndexFragment32));
    chooseIndexClear(buffer);
}

}  // namespace

void __glSetupIndexColorBuffer(GlColorBuffer* buffer, GlContext* ctx) {
    const int bits = ctx->format.bufferBits;
    setupColorBuffer(buffer, byPixelSize(ctx, __glReadIndexPixel8, __glReadIndexPixel16, __glReadIndexPixel32));
    buffer->chooseProcs = __glChooseIndexBufferProcs;
    buffer->storeSpan = __glStoreIndexSpan;
    buffer->storeSpanMasked = __glStoreIndexSpanMasked;
    buffer->clear = __glClearIndexBuffer;

    // 8 bits give 255. A 32-bit buffer is a case of its own because shifting a 32-bit value by 32
    // is undefined.
    buffer->redMax = buffer->writeMask = bits < 32 ? (1u << bits) - 1 : ~0u;
    buffer->redScale = buffer->greenScale = buffer->blueScale = buffer->alphaScale = 1;
    __glClassifySpanFormat(ctx, buffer);
}

}  // namespace sarne
