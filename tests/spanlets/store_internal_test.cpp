// The store spanlets, specialised and generic, in every layout.
#include <algorithm>
#include <random>

#include "spanlets/families.h"
#include "tests/spanlets/span_rig_internal.h"
#include "tests/support/blend_factor.h"
#include "tests/support/dither_matrix.h"
#include "tests/support/random_run.h"

namespace sarne::test {
namespace {

using Entry = std::array<uint8_t, 4>;
// GL_COPY is operation 3, the two bits that take s, so kCopy stores the source as it is.
constexpr uint32_t kCopy = GL_COPY - GL_CLEAR, kBlend = uint32_t{kStoreAlpha} | kStoreBlend;

// Bits 0 to 3 of an operation's number are its results for s and d, s alone, d alone, and neither.
uint32_t byTruthTable(uint32_t op, uint32_t s, uint32_t d) {
    // For example, 6 is GL_XOR: bit 1 adds s alone and bit 2 adds d alone.
    return (op & 1 ? s & d : 0) | (op & 2 ? s & ~d : 0) | (op & 4 ? ~s & d : 0) | (op & 8 ? ~s & ~d : 0);
}

class Stores : public SpanRig {
protected:
    GlSpanlet specialised(const Layout& layout, uint32_t index) { return __glStoreSpanTables[layout.code][index]; }

    GlSpanlet generic(const Layout& layout, GlRasterFlags flags, GLenum source = GL_ONE, GLenum destination = GL_ZERO) {
        // The spanlet returned is the same for any flags and factors, which reach it through the
        // context. So it has to run before another call of generic() changes them.
        ctx->span.rasterFlags = flags;
        ctx->state.colorBuffer.blendSrc = source;
        ctx->state.colorBuffer.blendDst = destination;
        return __glGenericStoreSpans[layout.code];
    }

    // What the store leaves of one entry over one pixel, at a place in the dither pattern worth `sixteenths`.
    uint32_t storeOne(const Layout& layout, GlSpanlet store, Entry source, uint32_t old, uint32_t sixteenths = 0) {
        aim(layout.bytes, 1, old);
        // A sixteenth of 1 is 4096 in 16.16, hence the shift by 12.
        const uint32_t word = sixteenths << 12;
        // Replaces the row that aim() chose, so it has to come after it. One word is enough, as
        // only position 0 is covered.
        span.ditherRow = &word;
        setEntry(0, source);
        run(store, kFirstPixelBit);
        return pixel(0);
    }

    Entry randomEntry() { return std::bit_cast<Entry>(static_cast<uint32_t>(random())); }

    std::mt19937 random = seededEngine(1);
};

TEST(SpanletTables, ProductsAndDitherWords) {
    int inexact = 0;
    for (int x = 0; x < 256; ++x) {
        ASSERT_EQ(spanletProduct(x, 255), static_cast<uint32_t>(x));
        ASSERT_EQ(spanletProduct(0, x), 0u);
        for (int y = 0; y < 256; ++y) {
            const int error = spanletProduct(x, y) - x * y / 255;
            // A product may be one off the truncated quotient either way, but the mix of a byte
            // with itself must not come out larger than the byte.
            ASSERT_TRUE(error >= -1 && error <= 1 && mixBytes(x, y, y) <= static_cast<uint32_t>(y)) << x << ", " << y;
            inexact += error != 0;
        }
    }
    // Out of 65536 products. The exact count pins the rounding, so a change of formula shows even
    // where it stays within one.
    EXPECT_EQ(inexact, 10748);

    for (int y = 0; y < 4; ++y) {
        // A row has 35 words, enough for 32 pixels from any of the pattern's four columns. The
        // backward row runs through the columns 0, 3, 2, 1.
        for (int j = 0; j < 35; ++j) {
            EXPECT_EQ(__glDitherRowsForward[y * 35 + j], kDitherMatrix[y][j % 4] * 4096u);
            EXPECT_EQ(__glDitherRowsBackward[y * 35 + j], kDitherMatrix[y][(36 - j) % 4] * 4096u);
        }
    }
}

TEST_F(Stores, EveryOperationLayoutAndDirection) {
    constexpr uint32_t kCoverage = 0xD0000421, kOld = 0xA5C3693C;
    for (int i = 0; i < kChunkPixels; ++i) setEntry(i, randomEntry());

    for (const Layout& layout : {kLayoutIndex, kLayout332, kLayout555, kLayout565, kLayout888, kLayout8888}) {
        const auto sourcePixel = [&](int i, bool dither) {
            // Row 0 read forwards for either step, because aim() sets the forward row for both.
            const uint32_t word = dither ? kDitherMatrix[0][i % 4] << 12 : 0;
            if (layout.code == kSpanFormatCi8) return (span.indexes[i] + word) >> 16;
            uint32_t packed = 0;
            for (int c = 0; c < 3; ++c) {
                const int n = layout.bits[c], byte = entry(i)[c];
                // Taking byte >> n away first makes room for the dither: at 5 bits, 255 becomes
                // 248, the word adds at most 7, and the sum stays within a byte. At 8 bits both
                // terms are 0 and the byte is unchanged.
                packed |= (dither ? byte - (byte >> n) + (word >> (8 + n)) : byte) >> (8 - n) << layout.shift[c];
            }
            return packed;
        };
        for (uint32_t index = 0; index < 32; ++index) {
            const bool dither = index & kStoreDither;
            // The low four bits of the index select the logic operation, whether or not the dither
            // bit is set.
            ctx->state.colorBuffer.logicOp = GL_CLEAR + index % 16;
            std::vector<GlSpanlet> stores{generic(layout, kRasterLogicOp | (dither ? kRasterDither : 0))};
            if (layout.bytes != 3) stores.push_back(specialised(layout, index));
            if (layout.bytes != 3 && layout.code != kSpanFormatCi8) stores.push_back(specialised(layout, 64 + index));

            for (GlSpanlet store : stores) {
                for (int step : {1, -1}) {
                    aim(layout.bytes, step, kOld);
                    run(store, kCoverage);
                    for (int i = 0; i < kChunkPixels; ++i) {
                        const bool covered = kCoverage << i >> 31;
                        const uint32_t expected = covered ? byTruthTable(index, sourcePixel(i, dither), kOld) : kOld;
                        // The whole pixel is compared, including bits that belong to no component:
                        // the operation applies to them too, with a source of 0.
                        ASSERT_EQ(pixel(i), expected & ~0u >> (32 - 8 * layout.bytes))
                            << "layout " << layout.code << ", index " << index << ", step " << step << ", pixel " << i;
                    }
                }
            }
        }
    }
}

TEST_F(Stores, WorkedValues) {
    EXPECT_EQ(storeOne(kLayout565, specialised(kLayout565, kCopy), {8, 4, 8}, 0), 0x0821u);
    EXPECT_EQ(storeOne(kLayout555, specialised(kLayout555, GL_COPY_INVERTED - GL_CLEAR), {255, 255, 255}, 0), 0x8000u);
    for (uint32_t m = 0; m < 16; ++m) {
        const GlSpanlet dithered = specialised(kLayout565, kCopy | kStoreDither);
        EXPECT_EQ(storeOne(kLayout565, dithered, {255, 255, 255}, 0, m), 0xFFFFu);
        // 248 - 7 + m / 2 reaches 248 again from m = 14 on; below that the field drops to 30.
        EXPECT_EQ(storeOne(kLayout565, dithered, {248, 0, 0}, 0, m) >> 11, m >= 14 ? 31u : 30u);
        // Colours and indexes share their storage, so an index goes in as the bytes of an entry.
        // 3.75 + 4 / 16 is 4.
        const Entry index = std::bit_cast<Entry>(fixed(3.75));
        EXPECT_EQ(storeOne(kLayoutIndex, specialised(kLayoutIndex, kCopy | kStoreDither), index, 0, m),
                  m >= 4 ? 4u : 3u);
    }

    const GlSpanlet over = generic(kLayout8888, kRasterBlend, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(storeOne(kLayout8888, over, {200, 100, 0, 128}, 0xFF0000FF), 0x0064327Fu);
    const GlSpanlet over565 = specialised(kLayout565, kBlend | kBlendSrcAlphaOneMinusSrcAlpha);
    // Old blue 31 widens to 248, not 255: 4 * 128 / 255 gives 2, 248 * 127 / 255 gives 123, and
    // 125 >> 3 is 15. From 255 the field would come out as 16.
    EXPECT_EQ(storeOne(kLayout565, over565, {252, 2, 4, 128}, 0x001F), 0x780Fu);

    ctx->frontBuffer.writeMask = 0x07E0;
    ctx->frontBuffer.keepMask = 0xF81F;
    // Only green is written: 4 >> 2 puts 0x20 into the pixel, and the kept bits, 0x1234 & 0xF81F,
    // are 0x1014.
    EXPECT_EQ(storeOne(kLayout565, generic(kLayout565, kRasterWriteMask), {255, 4, 255}, 0x1234), 0x1034u);
}

TEST_F(Stores, GenericBlendsFollowTheFormula) {
    for (const Layout& layout : {kLayout332, kLayout555, kLayout565, kLayout888, kLayout8888}) {
        for (GLenum sourceFactor :
             {GL_ZERO, GL_ONE, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA,
              GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE}) {
            for (GLenum destinationFactor : {GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                                             GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA}) {
                const Entry source = randomEntry();
                const uint32_t old = random();
                const uint32_t result =
                    storeOne(layout, generic(layout, kRasterBlend, sourceFactor, destinationFactor), source, old);
                for (int c = 0; c < 3; ++c) {
                    // One step of a field in byte units: 8 for 5 bits, so a full field counts as
                    // 248.
                    const int unit = 256 >> layout.bits[c], largest = (1 << layout.bits[c]) - 1;
                    const double s = source[c], d = (old >> layout.shift[c] & largest) * unit;
                    const auto value = [&](GLenum f) { return blendFactor(f, s / 255, d / 255, source[3] / 255.0); };
                    const double exact = std::min(s * value(sourceFactor) + d * value(destinationFactor), 255.0);
                    // Two products and the packing all truncate.
                    const int stored = (result >> layout.shift[c] & largest) * unit;
                    ASSERT_TRUE(stored <= exact + 1 && stored > exact - 3 - unit)
                        << "layout " << layout.code << ", factors " << sourceFactor << " and " << destinationFactor;
                }
            }
        }
    }
}

TEST_F(Stores, SpecialisedBlendsEqualTheGenericOnes) {
    const std::array<GLenum, 3> pairs[] = {{0, GL_SRC_ALPHA, GL_ZERO},
                                           {1, GL_SRC_ALPHA, GL_ONE},
                                           {3, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                                           {6, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA},
                                           {9, GL_SRC_ALPHA_SATURATE, GL_ONE}};
    for (const Layout& layout : {kLayout332, kLayout555, kLayout565, kLayout8888}) {
        for (const auto& [code, source, destination] : pairs) {
            for (uint32_t trial = 0; trial < 64; ++trial) {
                // Four groups of 16 trials, each running through the 16 dither levels: white
                // plain, white dithered, random plain, random dithered.
                const bool dither = trial & 16;
                const Entry color = trial < 32 ? Entry{255, 255, 255, 255} : randomEntry();
                const uint32_t old = random(), m = trial % 16;
                const GlSpanlet any = generic(layout, kRasterBlend | (dither ? kRasterDither : 0), source, destination);
                const GlSpanlet special = specialised(layout, kBlend | code | (dither ? uint32_t{kStoreDither} : 0));
                ASSERT_EQ(storeOne(layout, special, color, old, m), storeOne(layout, any, color, old, m))
                    << "layout " << layout.code << ", pair " << code << ", trial " << trial;
            }
        }
    }
}

TEST_F(Stores, DitheredBlendsNeitherSpillNorDarken) {
    const GlSpanlet over = specialised(kLayout565, kBlend | kStoreDither | kBlendSrcAlphaOneMinusSrcAlpha);
    for (uint32_t m = 0; m < 16; ++m) {
        // Opaque over black: green and blue have to stay full without a carry into the field
        // above, and red must stay 0.
        EXPECT_EQ(storeOne(kLayout565, over, {0, 255, 255, 255}, 0, m), 0x07FFu);
        const GlSpanlet keep = generic(kLayout565, kRasterBlend | kRasterDither, GL_ZERO, GL_ONE);
        // The old pixel must come back unchanged. Red 16 in 0x8410 widens to 128, and dithering it
        // at m = 0 would give 128 - 4 = 124, which packs to 15.
        for (uint32_t old : {0xFFFFu, 0x8410u, 0u}) EXPECT_EQ(storeOne(kLayout565, keep, {9, 9, 9, 9}, old, m), old);
    }
}

}  // namespace
}  // namespace sarne::test
