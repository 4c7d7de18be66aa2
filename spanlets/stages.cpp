// The stages that only thin out the coverage mask, and the one that runs a store for two buffers.
#include "spanlets/stages.h"

#include <bit>

#include "context.h"
#include "spanlets/walk.h"

namespace sarne {
namespace {

// Removes pixels from the coverage mask by clip box, stipple pattern and alpha, and lets one store
// serve two buffers. In a coverage mask the top bit is the first pixel walked, so a mask built
// from left to right is turned round for a backward walk. A test calls its next stage only with
// pixels left.
constexpr uint32_t kAllPixels = 0xFFFFFFFF;

// Swaps neighbouring bits, then pairs, then nibbles, then bytes, so 0x80000000 becomes 1.
constexpr uint32_t reverseBits(uint32_t bits) {
    bits = (bits & 0x55555555) << 1 | (bits >> 1 & 0x55555555);
    bits = (bits & 0x33333333) << 2 | (bits >> 2 & 0x33333333);
    bits = (bits & 0x0F0F0F0F) << 4 | (bits >> 4 & 0x0F0F0F0F);
    return __builtin_bswap32(bits);
}

// The window column of the leftmost of the chunk's 32 positions.
int32_t leftEnd(const GlSpan* span) { return span->pixelStep > 0 ? span->x : -span->x - (kChunkPixels - 1); }

// Turns a mask that reads from left to right into one that reads in walk direction.
uint32_t inWalkOrder(const GlSpan* span, uint32_t mask) { return span->pixelStep > 0 ? mask : reverseBits(mask); }

}  // namespace

void SPANLET __glSpanNoop(uint32_t, GlSpan*) {}

void SPANLET __glSpanletClip(uint32_t coverage, GlSpan* span) {
    const GlContext* ctx = span->context;
    const GlClipBox& box = ctx->clip.box;
    const int32_t y = span->y + ctx->window.biasY;
    // In a backward walk x is negated: at x = -100 the chunk covers columns 100 down to 69, and
    // leftEnd gives 69.
    const int32_t left = leftEnd(span) + ctx->window.biasX;
    const int32_t right = left + kChunkPixels;
    // Leaving here also keeps both shift counts under 32, from where on a shift would be
    // undefined. With left = 90 and a box from 100 to 120, the counts are 10 and 122 - 120 = 2.
    if (y < box.y0 || y >= box.y1 || right <= box.x0 || left >= box.x1) return;

    uint32_t inside = kAllPixels;
    if (left < box.x0) inside >>= box.x0 - left;
    if (right > box.x1) inside &= kAllPixels << (right - box.x1);
    coverage &= inWalkOrder(span, inside);
    if (coverage) ctx->procs.spanletAfterClip(coverage, span);
}

void SPANLET __glSpanletStipple(uint32_t coverage, GlSpan* span) {
    const GlContext* ctx = span->context;
    const uint32_t row = ctx->yInverted ? ctx->drawableInfo.height - span->y - 1 : span->y;
    // For a leftEnd of 69 and a 32-column pattern the rotation is 5, which brings the bit of
    // column 5 to the top.
    coverage &=
        inWalkOrder(span, std::rotl(ctx->stipplePacked[row % kStippleSize], leftEnd(span) & (kStippleSize - 1)));
    if (coverage) ctx->procs.spanletAfterStipple(coverage, span);
}

PIXEL_LOOP void SPANLET __glSpanletAlphaTest(uint32_t coverage, GlSpan* span) {
    const GlContext* ctx = span->context;
    const uint8_t* passes = ctx->frontBuffer.alphaTestTable;
    uint32_t passed = 0;
    ChunkPosition position;
    const auto test = [&] {
        if (passes[span->colors[position.index][kAlpha]]) passed |= position.bit();
    };
    walkChunk(coverage, test, position);
    if (passed) ctx->procs.spanletAfterAlpha(passed, span);
}

void SPANLET __glStoreSpanTwoBuffers(uint32_t coverage, GlSpan* span) {
    GlContext* ctx = span->context;
    GlColorBuffer* const drawBuffer = ctx->drawBuffer;
    const uint32_t backAddress = span->colorAddr.current;
    const uint32_t* const ditherRow = span->ditherRow;

    ctx->drawBuffer = &ctx->backBuffer;
    ctx->procs.spanletStore(coverage, span);

    ctx->drawBuffer = &ctx->frontBuffer;
    span->colorAddr.current = span->colorAddr2.current;
    // The first store may have moved ditherRow, and both buffers need the same pattern.
    span->ditherRow = ditherRow;
    ctx->procs.spanletStore(coverage, span);

    ctx->drawBuffer = drawBuffer;
    // The row walk adds its chunk step to this address, so it must point into the back buffer
    // again.
    span->colorAddr.current = backAddress;
}

}  // namespace sarne
