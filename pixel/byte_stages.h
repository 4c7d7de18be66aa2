// The stages that only move bytes or bits: swapping, aligning, dropping the pixels that a shrinking zoom skips, and
// turning bitmaps into indices and back.
#pragma once

#include <cstring>

#include "pixel/fixed_index.h"
#include "pixel/pixel_span.h"

namespace sarne {

// Names the side whose pixels a stage counts.
using SpanSide = GlImageSide GlPixelSpan::*;
constexpr SpanSide kSourceSide = &GlPixelSpan::src;
constexpr SpanSide kDestSide = &GlPixelSpan::dst;

// Copies `bytes` bytes, reversing each group of `swapSize`. Either address may be misaligned.
template <int swapSize>
void moveBytes(const uint8_t* in, uint8_t* out, int32_t bytes) {
    for (int32_t i = 0; i < bytes; ++i) out[i] = in[i ^ (swapSize - 1)];
}

template <SpanSide side, int swapSize>
void swapRow(GlContext*, const GlPixelSpan* span, const void* in, void* out) {
    moveBytes<swapSize>(static_cast<const uint8_t*>(in), static_cast<uint8_t*>(out),
                        span->width * (span->*side).pixelSize);
}

template <SpanSide side>
void copyRow(GlContext*, const GlPixelSpan* span, const void* in, void* out) {
    std::memmove(out, in, span->width * (span->*side).pixelSize);
}

constexpr int kSourcePixelSize = 0;

// Takes the pixels that the runs name, the first one always.
template <int swapSize, int fixedPixelSize = kSourcePixelSize>
void compactRow(GlContext*, const GlPixelSpan* span, const void* in, void* out) {
    const int32_t pixelSize = fixedPixelSize == kSourcePixelSize ? span->src.pixelSize : fixedPixelSize;
    const auto* from = static_cast<const uint8_t*>(in);
    auto* to = static_cast<uint8_t*>(out);
    for (int32_t i = 0; i < span->width; ++i, to += pixelSize) {
        moveBytes<swapSize>(from, to, pixelSize);
        from += static_cast<uint32_t>(span->runs[i]) * pixelSize;
    }
}

// Bit n of a row is bit (n ^ flip) % 8 of byte n / 8.
inline uint32_t bitOrderFlip(const GlImageSide& side) { return side.lsbFirst ? 0 : 7; }

template <bool zoomed>
void expandBitmap(GlContext*, const GlPixelSpan* span, const void* in, void* out) {
    const uint32_t flip = bitOrderFlip(span->src);
    uint32_t bit = span->src.bitOffset;
    for (int32_t i = 0; i < span->width; ++i) {
        static_cast<FixedIndex*>(out)[i] =
            FixedIndex::whole(static_cast<const uint8_t*>(in)[bit / 8] >> (bit ^ flip) % 8 & 1);
        bit += zoomed ? span->runs[i] : 1;
    }
}

// Each index gives the lowest bit of its integer part. The bits of the first and last byte that lie outside the row
// stay.
inline void __glSpanPackBitmap(GlContext*, const GlPixelSpan* span, const void* in, void* out) {
    const uint32_t flip = bitOrderFlip(span->dst);
    uint32_t bit = span->dst.bitOffset;
    for (int32_t i = 0; i < span->width; ++i, ++bit) {
        uint8_t& byte = static_cast<uint8_t*>(out)[bit / 8];
        const uint32_t shift = (bit ^ flip) % 8;
        byte = (byte & ~(1 << shift)) | (static_cast<const FixedIndex*>(in)[i].integerPart() & 1) << shift;
    }
}

constexpr GlPixelStage __glSpanSwapIn2 = swapRow<kSourceSide, 2>;
constexpr GlPixelStage __glSpanSwapIn4 = swapRow<kSourceSide, 4>;
constexpr GlPixelStage __glSpanSwapOut2 = swapRow<kDestSide, 2>;
constexpr GlPixelStage __glSpanSwapOut4 = swapRow<kDestSide, 4>;

// A row buffer is aligned, so a plain copy into or out of one aligns elements of any size.
constexpr GlPixelStage __glSpanAlignIn2 = copyRow<kSourceSide>;
constexpr GlPixelStage __glSpanAlignIn4 = copyRow<kSourceSide>;
constexpr GlPixelStage __glSpanAlignOut2 = copyRow<kDestSide>;
constexpr GlPixelStage __glSpanAlignOut4 = copyRow<kDestSide>;
constexpr GlPixelStage __glSpanCopyBytes = copyRow<kSourceSide>;

constexpr GlPixelStage __glSpanSkipPixels1 = compactRow<1, 1>;
constexpr GlPixelStage __glSpanSkipPixels3 = compactRow<1, 3>;
constexpr GlPixelStage __glSpanSkipPixels4 = compactRow<1, 4>;
constexpr GlPixelStage __glSpanSkipComponents1 = compactRow<1>;
constexpr GlPixelStage __glSpanSkipComponents2 = compactRow<1>;
constexpr GlPixelStage __glSpanSkipComponents4 = compactRow<1>;
constexpr GlPixelStage __glSpanAlignIn2Zoomed = compactRow<1>;
constexpr GlPixelStage __glSpanAlignIn4Zoomed = compactRow<1>;
constexpr GlPixelStage __glSpanSwapIn2Zoomed = compactRow<2>;
constexpr GlPixelStage __glSpanSwapIn4Zoomed = compactRow<4>;

constexpr GlPixelStage __glSpanExpandBitmap = expandBitmap<false>;
constexpr GlPixelStage __glSpanExpandBitmapZoomed = expandBitmap<true>;

}  // namespace sarne
