// The colour-buffer procedures for runs of pixels that leave the format to the procedures for one.
#include "raster/color_access.h"

#include "core/color_convert.h"
#include "core/command.h"
#include "icd/binding.h"
#include "raster/fragment_store.h"
#include "raster/shading.h"
#include "raster/stage_loops.h"

namespace sarne {
namespace {

// Handles runs of pixels by calling the buffer's single-pixel procedures, so that a format need
// only supply those. Spans and returned accumulation values go out through `storeFragment`, and
// reads come in through `readPixelAlt`. `setupColorBuffer` installs the shared run procedures;
// `setWriteMasks` has to precede `setFragmentStore`, which decides by the write mask.
template <bool masked>
bool storeFragments(GlContext* ctx) {
    const GlSpanState& span = ctx->span;
    GlColorBuffer* buffer = span.colorBuffer;
    GlFragment fragment{0, span.y, 0, {}};
    forEachPixel<masked>(span, [&](int i) {
        fragment.x = span.x + i;
        fragment.color = span.colors[i];
        buffer->storeFragment(buffer, &fragment);
    });
    return false;
}

void __glReadPixelRun(GlColorBuffer* buffer, int x, int y, GlColor* colors, int count) {
    for (int i = 0; i < count; ++i) buffer->readPixelAlt(buffer, x + i, y, &colors[i]);
}

bool __glFetchSpanColors(GlContext* ctx) {
    const GlSpanState& span = ctx->span;
    span.colorBuffer->readPixels(span.colorBuffer, span.x, span.y, span.fetchedColors, span.length);
    return false;
}

// Flips the enable bit, so a second call undoes the first and calls must come in pairs. Validating
// at once lets the procedures be chosen anew before the next pixel is stored.
void switchBlending(GlContext* ctx) {
    ctx->state.enables.enables ^= kEnableBlend;
    markDirty(ctx, kDirtyGeneral);
    validateIfNeeded(ctx);
}

// Returned colours are dithered and masked like any others, but never blended.
void __glStoreAccumPixelRun(GlColorBuffer* buffer, int x, int y, const GlAccumPixel* values, float factor, int count) {
    GlContext* ctx = buffer->head.context;
    const bool blending = ctx->state.enabled(kEnableBlend);
    if (blending) switchBlending(ctx);

    GlColor scale;
    // Folds both factors into one per channel, outside the pixel loop.
    for (int c = 0; c < kTermCount; ++c) scale[c] = ctx->accumBuffer.returnScale[c] * factor;
    for (int i = 0; i < count; ++i) {
        GlFragment fragment{x + i, y, 0, {}};
        for (int c = 0; c < kTermCount; ++c) fragment.color[c] = values[i].channel[c] * scale[c];
        // The caller's factor can take a value outside the channel's range, so it is clamped
        // before the store.
        __glClampSpanColor(ctx, &fragment.color, &fragment.color);
        // Looked up only after the switch above, as validation may have installed another store.
        buffer->storeFragment(buffer, &fragment);
    }
    if (blending) switchBlending(ctx);
}

}  // namespace

bool storeSpanByFragments(GlContext* ctx) { return storeFragments<kPrimary>(ctx); }
bool storeSpanByFragmentsMasked(GlContext* ctx) { return storeFragments<kMasked>(ctx); }

void setupColorBuffer(GlColorBuffer* buffer, GlReadPixelProc readPixel) {
    __wglInitBufferBinding(&buffer->head);
    buffer->genericColorStages = false;
    buffer->readPixel = buffer->readPixelAlt = readPixel;
    buffer->readPixels = __glReadPixelRun;
    buffer->storeAccumPixels = __glStoreAccumPixelRun;
    // The masked slot shares the plain procedure: it fetches the whole run, masked-off pixels
    // included.
    buffer->fetchSpan = buffer->fetchSpanMasked = __glFetchSpanColors;
}

// With channel bits 0xFFFF and enabled bits 0xF800, the write mask is 0xF800 and the keep mask
// 0x07FF. Bits outside the channels are in neither.
void setWriteMasks(const GlContext* ctx, GlColorBuffer* buffer, uint32_t channelBits, uint32_t enabledBits) {
    buffer->writeMask = ctx->state.colorBuffer.drawBufferMode == GL_NONE ? 0 : channelBits & enabledBits;
    buffer->keepMask = channelBits & ~buffer->writeMask;
}

void setFragmentStore(GlColorBuffer* buffer, GlStoreFragmentProc store) {
    buffer->storeFragment = buffer->writeMask == 0 ? __glDiscardFragment : store;
}

}  // namespace sarne
