// The walk over a chunk that every spanlet makes, and the cursors that it moves. Cursors are private copies: each stage
// of a chain finds the span record still at the chunk's first pixel.
#pragma once

#include <algorithm>

#include "span.h"
#include "spanlets/formats.h"

// A spanlet is assembled from small pieces, all of which must dissolve into its one pixel loop.
#define PIXEL_LOOP [[gnu::flatten]]

namespace sarne {

// Calls `visit` at every covered position and steps the cursors at every position, up to the last covered one.
template <class Visit, class... Cursors>
inline void walkChunk(uint32_t coverage, Visit visit, Cursors&... cursors) {
    for (; coverage != 0; coverage <<= 1) {
        if (coverage & kFirstPixelBit) visit();
        (cursors.step(), ...);
    }
}

struct ChunkPosition {
    int32_t index = 0;

    uint32_t bit() const { return kFirstPixelBit >> index; }
    void step() { ++index; }
};

// The address is a number until a covered pixel is touched: a chunk may begin far outside the buffer.
template <int bytes>
class PixelCursor {
public:
    PixelCursor(const GlSpan* span, const GlSpanIter& addresses)
        : address_(addresses.current), stride_(span->pixelStep * bytes) {}

    uint32_t load() const {
        uint32_t pixel = 0;
        __builtin_memcpy(&pixel, reinterpret_cast<const void*>(address_), bytes);
        return pixel;
    }
    void store(uint32_t pixel) const { __builtin_memcpy(reinterpret_cast<void*>(address_), &pixel, bytes); }
    void step() { address_ += stride_; }

private:
    uintptr_t address_;
    int32_t stride_;
};

// Leaves the span's dither pointer where the walk ended. Without dithering every word is 0 and nothing is touched.
template <bool dither>
class DitherCursor {
public:
    explicit DitherCursor(GlSpan* span)
        : span_(span), address_(dither ? reinterpret_cast<uintptr_t>(span->ditherRow) : 0) {}
    ~DitherCursor() {
        if (dither) span_->ditherRow = reinterpret_cast<const uint32_t*>(address_);
    }
    DitherCursor(const DitherCursor&) = delete;
    DitherCursor& operator=(const DitherCursor&) = delete;

    uint32_t word() const { return dither ? *reinterpret_cast<const uint32_t*>(address_) : 0; }
    void step() { address_ += sizeof(uint32_t); }

private:
    GlSpan* span_;
    uintptr_t address_;
};

// A 16.16 attribute along the chunk.
template <bool smooth>
struct Ramp {
    uint32_t value;
    int32_t xStep;

    Ramp(uint32_t start, int32_t perPixel) : value(start), xStep(perPixel) {}
    explicit Ramp(const GlSpanIter& group) : value(group.current), xStep(smooth ? group.xStep : 0) {}
    void step() { value += xStep; }
};

// Rounding in the set-up can take a sliver's colour out of range, where it would index outside the product table or
// carry into the next channel. One unsigned comparison finds both ends.
constexpr uint32_t saturate(uint32_t fixed, uint32_t limit) {
    if (fixed > limit) [[unlikely]] {
        return static_cast<int32_t>(fixed) < 0 ? 0 : limit;
    }
    return fixed;
}

// The fragment colour along the chunk. With `ditherRoom` it stays far enough below the maximum plus one that adding a
// dither word, at most 15/16, cannot reach that.
template <class Format, bool smooth, bool ditherRoom = false>
class ColorRamp {
public:
    explicit ColorRamp(const GlSpan* span)
        : ramps_{Ramp<smooth>(span->red), Ramp<smooth>(span->green), Ramp<smooth>(span->blue),
                 Ramp<smooth>(span->alpha)} {
        if (smooth) return;
        forEachChannel([&](int c) { ramps_[c].value = saturate(ramps_[c].value, limit(c)); });
    }

    uint32_t fixed(int c) const { return smooth ? saturate(ramps_[c].value, limit(c)) : ramps_[c].value; }
    uint32_t byte(int c) const { return Format::channel(c).byteOf(fixed(c)); }
    void step() {
        forEachChannel([&](int c) { ramps_[c].step(); });
    }

private:
    static constexpr uint32_t limit(int c) {
        return Format::channel(c).largest() << 16 | (ditherRoom ? 0x0FFF : 0xFFFF);
    }

    template <class Visit>
    static void forEachChannel(Visit visit) {
        visit(kRed), visit(kGreen), visit(kBlue), visit(kAlpha);
    }

    Ramp<smooth> ramps_[4];
};

}  // namespace sarne
