// The accumulation buffer and glAccum. The processor does all of it, over the clip box, and every result wraps to
// 16 bits instead of being clamped.
#include "raster/accum.h"

#include <algorithm>

#include "core/color_convert.h"
#include "core/command.h"
#include "core/dispatch.h"
#include "icd/binding.h"
#include "icd/buffer_lock.h"
#include "raster/addressing.h"
#include "raster/shading.h"

namespace sarne {
namespace {

constexpr float kAccumOne = 32767;

// Products are formed in double precision: a float would round 255 times the load scale up to 32767.
int16_t wrapped(double value) { return truncToInt64(value); }

GlAccumPixel* pixelsAt(const GlAccumBuffer* buffer, int x, int y) {
    return &elementAt<GlAccumPixel>(pixelAddress(*buffer->head.surface, x, y));
}

// Replaces each value of a run by update(pixel, channel, value).
template <class Update>
void updateRun(GlAccumPixel* pixels, int count, Update update) {
#pragma GCC unroll 4
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < kTermCount; ++c) pixels[i].channel[c] = update(i, c, pixels[i].channel[c]);
    }
}

// Replaces each value in the clip box by update(channel, value).
template <class Update>
void updateBox(GlAccumBuffer* buffer, Update update) {
    GlContext* ctx = buffer->head.context;
    const ScopedBufferAccess access(ctx, kBufferAccum);
    const GlClipBox& box = ctx->clip.box;
    for (int y = box.y0; y < box.y1; ++y) {
        updateRun(pixelsAt(buffer, box.x0, y), box.width(),
                  [&](int, int c, int16_t value) { return update(c, value); });
    }
}

// A colour with channels from -1 to 1 in accumulation units, with `bias` added before it is truncated.
GlAccumPixel toAccumUnits(const GlAccumBuffer* buffer, const GlColor& color, double bias) {
    const GlColor maxima = channelMaxima(buffer->head.context);
    GlAccumPixel pixel;
    for (int c = 0; c < kTermCount; ++c) {
        pixel.channel[c] = wrapped(double{buffer->loadScale[c]} * maxima[c] * color[c] + bias);
    }
    return pixel;
}

void fill(GlAccumBuffer* buffer, GlAccumPixel pixel) {
    updateBox(buffer, [=](int c, int16_t) { return pixel.channel[c]; });
}

// A row wider than the spare colour array is read in pieces.
template <bool accumulate>
void takeReadBuffer(GlAccumBuffer* buffer, float value) {
    GlContext* ctx = buffer->head.context;
    const ScopedBufferAccess access(ctx, ctx->bufferAccess.readMask | kBufferAccum);
    GlColor scale;
    for (int c = 0; c < kTermCount; ++c) scale[c] = roundToFloat(buffer->loadScale[c] * value);

    const GlClipBox& box = ctx->clip.box;
    GlColor* colors = ctx->span.fetchedColors;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; x += kMaxSpanPixels) {
            const int count = std::min(box.x1 - x, kMaxSpanPixels);
            ctx->readBuffer->readPixels(ctx->readBuffer, x, y, colors, count);
            updateRun(pixelsAt(buffer, x, y), count, [&](int i, int c, int16_t old) {
                return (accumulate ? old : 0) + wrapped(double{colors[i][c]} * scale[c]);
            });
        }
    }
}

constexpr auto __glAccumLoad = takeReadBuffer<false>;
constexpr auto __glAccumAccumulate = takeReadBuffer<true>;

void __glAccumMultiply(GlAccumBuffer* buffer, float value) {
    if (value == 0) return fill(buffer, {});
    updateBox(buffer, [=](int, int16_t old) { return wrapped(double{value} * old); });
}

void __glAccumAddValue(GlAccumBuffer* buffer, float value) {
    const GlAccumPixel addend = toAccumUnits(buffer, {value, value, value, value}, 0.5);
    updateBox(buffer, [=](int c, int16_t old) { return old + addend.channel[c]; });
}

void __glAccumReturn(GlAccumBuffer* buffer, float value) {
    GlContext* ctx = buffer->head.context;
    const ScopedBufferAccess access(ctx, ctx->bufferAccess.drawMask | kBufferAccum);
    const GlClipBox& box = ctx->clip.box;
    for (int y = box.y0; y < box.y1; ++y) {
        const auto storeRow = [&](GlColorBuffer* target) {
            target->storeAccumPixels(target, box.x0, y, pixelsAt(buffer, box.x0, y), value, box.width());
        };
        // With both buffers the draw buffer is the back one.
        if (ctx->bufferAccess.bothBuffers) storeRow(&ctx->frontBuffer);
        storeRow(ctx->drawBuffer);
    }
}

void __glClearAccumBuffer(GlAccumBuffer* buffer) {
    const ScopedFpuControl precision(kFpuDoubleNearest);
    fill(buffer, toAccumUnits(buffer, buffer->head.context->state.accum.clearValue, 0));
}

// In the order of their enumerants, from GL_ACCUM to GL_ADD.
constexpr void (*kOperations[])(GlAccumBuffer* buffer, float value) = {
    __glAccumAccumulate, __glAccumLoad, __glAccumReturn, __glAccumMultiply, __glAccumAddValue,
};

}  // namespace

void __glSetupAccumBuffer(GlAccumBuffer* buffer, GlContext* ctx) {
    __wglInitBufferBinding(&buffer->head);
    buffer->clear = __glClearAccumBuffer;
    if (!ctx->format.rgbaMode) return;

    const GlColorBuffer& front = ctx->frontBuffer;
    const GlColor maxima{front.redScale, front.greenScale, front.blueScale, front.alphaScale};
    for (int c = 0; c < kTermCount; ++c) {
        buffer->loadScale[c] = roundToFloat(kAccumOne / maxima[c]);
        buffer->returnScale[c] = 1 / buffer->loadScale[c];
    }
}

void GLAPIENTRY glAccum(GLenum op, GLfloat value) {
    GlContext* ctx = currentContext();
    if (ctx->beginMode == kNeedsValidation) {
        validateIfNeeded(ctx);
        return __glDispatchAccum(op, value);
    }
    if (rejectInsideBegin(ctx)) return;
    if (!ctx->format.hasAccum || ctx->format.colorIndexMode) return __glSetError(GL_INVALID_OPERATION);
    if (!inRange(op, GL_ACCUM, GL_ADD)) return __glSetError(GL_INVALID_ENUM);
    flushVertexCache(ctx);
    ctx->procs.flushHw(ctx);
    if (ctx->renderMode != GL_RENDER) return;

    const ScopedFpuControl precision(kFpuDoubleNearest);
    kOperations[op - GL_ACCUM](&ctx->accumBuffer, value);
}

}  // namespace sarne
