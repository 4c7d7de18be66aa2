// A hand-built context and span record, for running single spanlets on layouts that no pixel format offers.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "context.h"
#include "span.h"
#include "spanlets/tables.h"

namespace sarne::test {

// Described here afresh, not taken from the driver's traits.
struct Layout {
    GlSpanletFormat code;
    int bytes;
    // In the order of an entry's bytes: red, green, blue. In 565, red has 5 bits from bit 11 up.
    int bits[3], shift[3];
};

constexpr Layout kLayout332{kSpanFormatRgb332, 1, {3, 3, 2}, {5, 2, 0}};
constexpr Layout kLayout555{kSpanFormatRgb555, 2, {5, 5, 5}, {10, 5, 0}};
constexpr Layout kLayout565{kSpanFormatRgb565, 2, {5, 6, 5}, {11, 5, 0}};
constexpr Layout kLayout888{kSpanFormatRgb888, 3, {8, 8, 8}, {16, 8, 0}};
constexpr Layout kLayout8888{kSpanFormatXrgb8888, 4, {8, 8, 8}, {16, 8, 0}};
constexpr Layout kLayoutIndex{kSpanFormatCi8, 1, {}, {}};

// The cast goes through a signed type because turning a negative double straight into an unsigned
// one is undefined; fixed(-1) wraps to 0xFFFF0000.
constexpr uint32_t fixed(double value) { return static_cast<int64_t>(value * 65536); }

struct StageCall {
    char stage;
    uint32_t coverage;

    bool operator==(const StageCall&) const = default;
    friend void PrintTo(const StageCall& call, std::ostream* out) { *out << call.stage << std::hex << call.coverage; }
};
using StageCalls = std::vector<StageCall>;

// Global because a spanlet is a plain function with nowhere else to keep its record; run() empties
// it first.
inline StageCalls gStageCalls;

// The letter is a template argument, so that two stages differ as plain function pointers. It
// calls nothing further, so the chain ends here.
template <char stage>
void SPANLET recordCall(uint32_t coverage, GlSpan*) {
    gStageCalls.push_back({stage, coverage});
}

class SpanRig : public testing::Test {
protected:
    SpanRig() {
        span.context = ctx.get();
        span.pixelStep = 1;
        ctx->drawBuffer = &ctx->frontBuffer;
    }

    // Gives the span a chunk of pixels in a block of just that size, whose ends the sanitizer guards.
    void aim(int bytes, int step, uint32_t fill) {
        bytes_ = bytes;
        // Set before the first setPixel(), since address() takes the direction from its sign.
        span.pixelStep = step;
        pixels_ = std::vector<uint8_t>(kChunkPixels * bytes);
        for (int i = 0; i < kChunkPixels; ++i) setPixel(i, fill);
        span.colorAddr.current = span.stencilAddr.current = reinterpret_cast<uintptr_t>(address(0));
        span.ditherRow = __glDitherRowsForward.data();
    }

    // Starting from 0 leaves zeros above a pixel of fewer than 4 bytes, which little-endian order
    // copies into the low end.
    uint32_t pixel(int position) {
        uint32_t value = 0;
        std::memcpy(&value, address(position), bytes_);
        return value;
    }
    void setPixel(int position, uint32_t value) { std::memcpy(address(position), &value, bytes_); }

    void setEntry(int position, std::array<uint8_t, 4> entry) { std::memcpy(span.colors[position], &entry, 4); }
    std::array<uint8_t, 4> entry(int position) const { return std::to_array(span.colors[position]); }

    // The calls that the recording stages got.
    StageCalls run(GlSpanlet spanlet, uint32_t coverage) {
        gStageCalls.clear();
        spanlet(coverage, &span);
        return gStageCalls;
    }

    std::unique_ptr<GlContext> ctx = std::make_unique<GlContext>();
    // Refers into *ctx, so ctx has to stay declared above it.
    GlProcs& procs = ctx->procs;
    GlSpan span{};

private:
    // Positions count in drawing order: with a negative step, position 0 is the last pixel of the
    // block and position 31 the first.
    uint8_t* address(int position) {
        return &pixels_[(span.pixelStep > 0 ? position : kChunkPixels - 1 - position) * bytes_];
    }

    std::vector<uint8_t> pixels_;
    int bytes_ = 0;
};

}  // namespace sarne::test
