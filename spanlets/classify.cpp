// Which of the fast path's pixel layouts a colour buffer has, and whether MMX code can draw into it.
#include "context.h"
#include "span.h"
#include "spanlets/chooser.h"

namespace sarne {
namespace {

GlSpanletFormat classify(const GlPixelFormatInfo& format, const GlColorBuffer& buffer) {
    const int32_t bits = format.colorBits;
    if (!format.rgbaMode) return bits == 8 || bits == 16 || bits == 24 || bits == 32 ? kSpanFormatCi8 : kSpanFormatNone;

    const auto is = [&](int32_t colorBits, uint32_t redShift, uint32_t greenShift) {
        return bits == colorBits && buffer.redShift == redShift && buffer.greenShift == greenShift &&
               buffer.blueShift == 0;
    };
    if (is(8, 5, 2)) return kSpanFormatRgb332;
    if (is(16, 10, 5)) return buffer.alphaShift == 15 ? kSpanFormatArgb1555 : kSpanFormatRgb555;
    if (is(16, 11, 5)) return kSpanFormatRgb565;
    if (is(24, 16, 8)) return kSpanFormatRgb888;
    if (is(32, 16, 8) && format.alphaMask == 0) return kSpanFormatXrgb8888;
    if (is(32, 16, 8) && buffer.alphaShift == 24) return kSpanFormatArgb8888;
    return kSpanFormatNone;
}

}  // namespace

void __glClassifySpanFormat(const GlContext* ctx, GlColorBuffer* buffer) {
    buffer->spanletFormat = classify(ctx->format, *buffer);
}

// The MMX loop works on four 16-bit lanes.
bool __glCheckMmxSpanPath(const GlContext* ctx) {
    const bool wideDepth =
        (ctx->span.rasterFlags & kRasterDepthTest) && ctx->depthBuffer.head.surface->bitsPerPixel == 32;
    return (ctx->cpuFeatures & kCpuMmx) && ctx->format.rgbaMode && ctx->frontBuffer.head.surface->bitsPerPixel <= 16 &&
           !wideDepth;
}

}  // namespace sarne
