// What no GL query shows: the bytes around a fill, the raw depth and accumulation values, and the lookup tables.
#include <cstring>

#include "context.h"
#include "raster/alpha_test.h"
#include "raster/fill_rect.h"
#include "tests/raster/canvas.h"

namespace sarne::test {
namespace {

TEST(FillRect, ChangesOnlyTheRectangleAtEveryAlignmentWidthAndPitch) {
    const Canvas canvas;
    GlContext* ctx = currentContext();
    const struct {
        int size;
        decltype(&__glFillRect8) fill;
    } fills[] = {{1, __glFillRect8}, {2, __glFillRect16}, {4, __glFillRect32}};
    for (const uint32_t features : {0u, uint32_t{kCpuMmx}}) {
        ctx->cpuFeatures = features;
        for (const auto& [size, fill] : fills) {
            // Doubled, the last two are a signalling NaN and a denormal.
            for (const uint32_t value : {0x41C2D3E4u, 0u, 0x7FF00000u, 0x00000123u}) {
                // One number counts through 8 starts, 9 widths and 5 gaps: shape 100 is start 12,
                // width 4 and gap 1. The furthest reach is 15 + 2 * 13 + 9 = 50 elements, 200
                // bytes at size 4, inside the 256.
                for (int shape = 0; shape < 8 * 9 * 5; ++shape) {
                    const int start = 8 + shape % 8, width = 1 + shape / 8 % 9, gap = shape / 72;
                    alignas(8) std::array<uint8_t, 256> actual, expected;
                    actual.fill(0x5A);
                    expected = actual;
                    for (const auto& [x, row] : block(0, width - 1, 0, 2)) {
                        // Narrow fills take the low bytes of the value, 0xE4 for one byte of
                        // 0x41C2D3E4.
                        std::memcpy(&expected[(start + row * (width + gap) + x) * size], &value, size);
                    }
                    // The fifth argument is the number of bytes skipped between rows, not the
                    // pitch.
                    fill(ctx, &actual[start * size], width, 3, gap * size, value);
                    ASSERT_EQ(actual, expected) << size << "-byte fill of " << value << ", shape " << shape;
                }
            }
        }
    }
}

TEST(DepthEpochs, AFastClearRewritesOneBandAndTheRunsAlternate) {
    setenv("GLFORCEZBITS", "24", true);
    host::limitVideoMemory(0);
    const Canvas canvas({.width = 8, .height = 256, .displayBits = 32});
    GlDepthBuffer& buffer = currentContext()->depthBuffer;
    // Raw values carry the epoch in the top byte and the depth in the 24 bits below.
    const auto stored = [&](int row) { return buffer.readValue(&buffer, kWindowBias + 5, kWindowBias + row); };
    ASSERT_EQ(stored(100), 0xFFFFFFFF);

    // Epoch 0xFE has band 126, and each band is two rows and the first of the next.
    glClear(GL_DEPTH_BUFFER_BIT);
    for (int row = 0; row < 256; ++row) {
        EXPECT_EQ(stored(row), row >= 252 && row <= 254 ? 0xFEFFFFFF : 0xFFFFFFFF) << row;
    }

    const auto afterClears = [&](int count) {
        while (count--) glClear(GL_DEPTH_BUFFER_BIT);
        return std::tuple{buffer.encoding->base >> 24, buffer.mirrored(), buffer.depthFunc};
    };
    // One clear is done, so 254 more take the epoch from 0xFE down to 0x00. The next run climbs
    // from 0x80 with the comparison reversed. After its 128 clears, one for each band, the epoch
    // falls again from 0x7F, below the values that run left behind.
    EXPECT_EQ(afterClears(254), std::tuple(0x00u, false, GLenum{GL_LESS}));
    EXPECT_EQ(afterClears(1), std::tuple(0x80u, true, GLenum{GL_GREATER}));
    EXPECT_EQ(afterClears(127), std::tuple(0xFFu, true, GLenum{GL_GREATER}));
    EXPECT_EQ(afterClears(1), std::tuple(0x7Fu, false, GLenum{GL_LESS}));

    // Any other clear value takes a full clear, which starts over.
    glClearDepth(0.5);
    EXPECT_EQ(afterClears(1), std::tuple(0xFFu, false, GLenum{GL_LESS}));
    // The low bits are half of 0xFFFFFF, truncated.
    EXPECT_EQ(stored(100), 0xFF7FFFFF);
}

TEST(DepthEpochs, ABufferOfOneRowAlwaysGetsAFullClear) {
    setenv("GLFORCEZBITS", "24", true);
    host::limitVideoMemory(0);
    const Canvas canvas({.width = 256, .height = 1, .displayBits = 32});
    glClear(GL_DEPTH_BUFFER_BIT);
    // A fast clear would have moved the base down to 0xFE000000.
    EXPECT_EQ(currentContext()->depthBuffer.encoding->base, 0xFF000000);
}

TEST(AccumValues, AreTruncatedAndWrap) {
    // Returns the stored number itself. Most expectations start from the value that the one before
    // left, so their order matters.
    const auto redAfter = [](GLenum op, float value) {
        glAccum(op, value);
        return currentContext()
            ->accumBuffer.head.surface->pixelAt<GlAccumPixel>(kWindowBias + 2, kWindowBias + 3)
            ->channel[0];
    };
    const Canvas canvas;
    drawRect(0, 0, 32, 32);
    EXPECT_EQ(redAfter(GL_LOAD, 1), 32766);
    // This is 65533 as a signed 16-bit number. Twice 32766 would be 65532, so the factor is
    // applied before the fraction is cut.
    EXPECT_EQ(redAfter(GL_LOAD, 2), -3);
    EXPECT_EQ(redAfter(GL_ADD, 1), -3 + 32767);
    EXPECT_EQ(redAfter(GL_ADD, -0.5f), 32764 - 16382);
    // 16382 * -0.25 is -4095.5, cut towards zero.
    EXPECT_EQ(redAfter(GL_MULT, -0.25f), -4095);
    EXPECT_EQ(redAfter(GL_ACCUM, -1), 65536 - 4095 - 32766);
    glClearAccum(1, 1, 1, 1);
    glClear(GL_ACCUM_BUFFER_BIT);
    EXPECT_EQ(redAfter(GL_MULT, 1), 32766);

    const Canvas fiveBits(16);
    drawRect(0, 0, 32, 32);
    // Full red loads as 32766 on the first canvas, so the scale depends on the colour depth.
    EXPECT_EQ(redAfter(GL_LOAD, 1), 32767);
}

TEST(LookupTables, WithoutMemoryPassNothingAndAreBuiltAtTheNextChance) {
    const Canvas canvas;
    GlContext* ctx = currentContext();
    // Allocations that a first drawing may need happen here, so that the failure armed below meets
    // the table.
    drawRect(0, 0, 1, 1);
    for (const GLenum test : {GL_ALPHA_TEST, GL_STENCIL_TEST}) {
        clearAll();
        if (test == GL_ALPHA_TEST) freeAlphaTestTable(ctx);
        if (test == GL_STENCIL_TEST) ctx->stencilBuffer.head.release(&ctx->stencilBuffer.head, ctx);
        glEnable(test);
        // Armed after glEnable, because it is the drawing that needs the table and has to meet the
        // failure.
        host::failAllocation();
        for (const Primitive primitive : kPrimitives) cover(primitive, 0, 0, 4, 4);
        EXPECT_EQ(glGetError(), GLenum{GL_OUT_OF_MEMORY});
        EXPECT_EQ(canvas.drawn(), PixelSet{});

        // Switching the test off and on gives the table its next chance to be built.
        glDisable(test);
        glEnable(test);
        drawRect(0, 0, 4, 4);
        EXPECT_EQ(canvas.drawn(), block(0, 3, 0, 3));
    }
}

}  // namespace
}  // namespace sarne::test
