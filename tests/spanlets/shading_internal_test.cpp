// The colour stages and the direct stores, in every layout and under every texture function.
#include <algorithm>
#include <random>

#include "spanlets/families.h"
#include "tests/spanlets/span_rig_internal.h"
#include "tests/support/random_run.h"

namespace sarne::test {
namespace {

// Runs single entries of the colour-stage and direct-store tables on a hand-made span and compares
// the results with a floating-point model of the texture functions. Shading::setRamps sets the
// interpolants, the rig's run calls a stage with a coverage mask, and expectedByte says what each
// covered pixel should hold. Sweeps over layouts and table indexes allow small rounding errors,
// while the worked cases demand exact pixels. The texel fetch and the stage after colour are
// replaced by recorders, so the texels are whatever a test has put in span.texelBuffer.
constexpr uint32_t kCoverage = 0xB0010001;
// The bits set in kCoverage, counted from the top: 0xB is 1011, which gives 0, 2 and 3. Position 1
// is a hole that must stay untouched, and 31 is the last pixel a mask can hold.
constexpr int kPositions[] = {0, 2, 3, 15, 31};
constexpr uint32_t kDither = kDirectDither, kSmooth = kColorSmooth;

// A table has four entries for each texture function. Index 15, for example, is code 3 with both
// option bits set.
constexpr uint32_t tableIndex(uint32_t code, uint32_t bits) { return code * 4 + bits; }
// Bytes per texel in the packed buffer: one for codes 14 and 15, four for 8 to 13, three below
// that.
constexpr int texelSize(uint32_t code) { return code >= 14 ? 1 : code >= 8 ? 4 : 3; }
constexpr bool isTextured(uint32_t code) { return code % 8 != 0; }

// Weight is a byte: 255 gives a alone, 0 gives b alone.
double mix(double weight, double a, double b) { return (weight * a + (255 - weight) * b) / 255; }

class Shading : public SpanRig {
protected:
    Shading() {
        procs.spanletTexelFetch = recordCall<'t'>;
        procs.spanletAfterColor = recordCall<'c'>;
        // The generator is declared further down but is ready here, as member initialisers run
        // before the constructor's body.
        for (uint8_t& byte : span.texelBuffer) byte = random();
        std::ranges::copy(std::array{180, 100, 50, 220}, ctx->texEnvColorBytes);
    }

    GlSpanIter& group(int c) { return *std::array{&span.red, &span.green, &span.blue, &span.alpha}[c]; }
    static int bitsOf(const Layout& layout, int c) { return c < 3 ? layout.bits[c] : 8; }

    // Each channel runs over most of its range, in alternating directions.
    void setRamps(const Layout& layout) {
        // Even channels rise and odd ones fall by 2.5% of the range per pixel. Over 31 steps that
        // is 77.5%, so none leaves its range: channel 1 goes from 0.95 down to 0.175.
        for (int c = 0; c < 4; ++c) {
            const double largest = (1 << bitsOf(layout, c)) - 1, from = c % 2 ? 0.95 : 0.1 * c;
            group(c).current = fixed(largest * from);
            group(c).xStep = fixed(largest * (c % 2 ? -0.025 : 0.025));
        }
    }

    // OpenGL's texture functions, on the scale of a byte, and how far the spanlets may fall short of it: a mix of two
    // values takes two products, each cut to a byte. `k` counts covered pixels.
    struct Expected {
        double value;
        double shortfall = 2.5;
    };
    Expected expectedByte(const Layout& layout, uint32_t code, bool smooth, int k, int c) {
        // Interpolants are 16.16 numbers in steps of the layout's channel, and the shift turns
        // them into bytes. A 5-bit red of 31.0 is 31 * 65536 >> 13 = 248.
        const double fragment =
            (group(c).current + (smooth ? kPositions[k] * group(c).xStep : 0)) >> (8 + bitsOf(layout, c));
        // Texels are packed by covered pixel, not by position: the pixel at position 2 is the
        // second covered one and takes texel 1.
        const uint8_t* texel = span.texelBuffer + k * texelSize(code);
        // These channels keep the fragment's value: all of them without a texture, colour when the
        // texel is alpha alone, and alpha when the texel has none or the function is decal.
        if (!isTextured(code) || (code >= 14 && c < 3) || (c == 3 && (code < 8 || code == 10))) return {fragment};
        const double t = code >= 14 ? texel[0] : texel[c];
        if (code == 1 || code == 9 || code == 14) return {t};
        if (code == 10) return {mix(texel[3], t, fragment), 3.5};
        if (code == 3 || code == 11 || code == 15 || (code == 12 && c == 3)) return {t * fragment / 255};
        // What remains is blending, where the texel's own channel weighs the environment colour
        // against the fragment.
        return {mix(t, ctx->texEnvColorBytes[c], fragment), 3.5};
    }

    // Draws the pixel at position 0 alone, with one texel and one dither word, and returns what
    // was stored.
    uint32_t writeOne(const Layout& layout, uint32_t index, std::array<uint8_t, 4> texel, uint32_t word = 0) {
        aim(layout.bytes, 1, 0);
        span.ditherRow = &word;
        std::ranges::copy(texel, span.texelBuffer);
        run(__glWriteSpanTables[layout.code][index], kFirstPixelBit);
        return pixel(0);
    }

    std::mt19937 random = seededEngine(2);
};

TEST_F(Shading, ColorStagesComputeEveryTextureFunction) {
    for (const Layout& layout : {kLayout332, kLayout555, kLayout565, kLayout888, kLayout8888}) {
        setRamps(layout);
        for (uint32_t code : {0, 1, 3, 4, 9, 10, 11, 12, 13, 14, 15}) {
            for (uint32_t bits = 0; bits < 4; ++bits) {
                const bool withAlpha = bits & kColorAlpha;
                if (code >= 13 && !withAlpha) continue;
                SCOPED_TRACE(testing::Message() << "layout " << layout.code << ", index " << tableIndex(code, bits));
                // 0xEE marks bytes that the stage must not write: the hole at position 1, and
                // alpha when the entry does not compute it.
                std::memset(span.colors, 0xEE, sizeof span.colors);
                const StageCalls calls = run(__glColorSpanTables[layout.code][tableIndex(code, bits)], kCoverage);
                // The fetch has to come before the next stage, and both must get the coverage
                // unchanged.
                EXPECT_EQ(calls, (isTextured(code) ? StageCalls{{'t', kCoverage}, {'c', kCoverage}}
                                                   : StageCalls{{'c', kCoverage}}));
                EXPECT_EQ(span.indexes[1], 0xEEEEEEEE);

                for (int k = 0; k < 5; ++k) {
                    for (int c = 0; c < 4; ++c) {
                        Expected expected =
                            c == 3 && !withAlpha ? Expected{0xEE} : expectedByte(layout, code, bits & kSmooth, k, c);
                        // Replace and decal keep colour within the byte of the channel's largest
                        // code: 256 - (256 >> 5) = 248 for five bits, even for a texel of 255.
                        if (c < 3 && (code == 1 || code == 9 || code == 10)) {
                            expected.value = std::min(expected.value, 256.0 - (256 >> layout.bits[c]));
                        }
                        const double shown = entry(kPositions[k])[c];
                        EXPECT_LE(shown, expected.value + 1.5) << "pixel " << k << ", channel " << c;
                        ASSERT_GE(shown, expected.value - expected.shortfall) << "pixel " << k << ", channel " << c;
                    }
                }
            }
        }
    }
}

TEST_F(Shading, DirectStoresComputeEveryTextureFunction) {
    for (const Layout& layout : {kLayout332, kLayout555, kLayout565, kLayout8888}) {
        for (uint32_t code : {0, 1, 3, 4, 5, 8, 9, 10, 11, 12, 13}) {
            for (uint32_t bits = 0; bits < 4; ++bits) {
                if (!isTextured(code) && bits == 0) continue;  // stores the set-up's pixel
                if (layout.bytes == 4 && ((bits & kDither) || (code > 4 && code != 10))) continue;  // never chosen
                SCOPED_TRACE(testing::Message() << "layout " << layout.code << ", index " << tableIndex(code, bits));
                setRamps(layout);
                // Odd codes draw from right to left, so that both directions are exercised.
                aim(layout.bytes, code % 2 ? -1 : 1, 0x5A);
                const StageCalls calls = run(__glWriteSpanTables[layout.code][tableIndex(code, bits)], kCoverage);
                // A direct store ends the chain itself, so no stage after colour may be called.
                EXPECT_EQ(calls, (isTextured(code) ? StageCalls{{'t', kCoverage}} : StageCalls{}));
                EXPECT_EQ(pixel(1), 0x5Au);

                for (int k = 0; k < 5; ++k) {
                    uint32_t rest = pixel(kPositions[k]);
                    for (int c = 0; c < 3; ++c) {
                        const int unit = 256 >> layout.bits[c], largest = (1 << layout.bits[c]) - 1;
                        const double word = bits & kDither ? __glDitherRowsForward[kPositions[k]] / 65536.0 : 0;
                        // The dither word is a fraction of one stored step, added before the cut
                        // to a whole number. A byte of 100 in five bits is 12.5 steps: a word of
                        // 0.5 stores 13, one of 0.25 stores 12.
                        const auto valueAt = [&](double error) {
                            const double byte = expectedByte(layout, code, bits & kSmooth, k, c).value + error;
                            return std::clamp<int>(byte / unit + word, 0, largest);
                        };
                        const int stored = rest >> layout.shift[c] & largest;
                        // The stored code must lie between those of a byte 3 too low and a byte 1
                        // too high, because the spanlets' products are cut, not rounded.
                        ASSERT_TRUE(stored >= valueAt(-3) && stored <= valueAt(1))
                            << "pixel " << k << ", channel " << c;
                        // Each tested channel is cleared from the pixel; what is left, such as the
                        // top bit of 555, must be zero.
                        rest &= ~(largest << layout.shift[c]);
                    }
                    EXPECT_EQ(rest, 0u) << "bits without colour";
                }
            }
        }
    }
}

TEST_F(Shading, WorkedDirectStores) {
    aim(2, 1, 0x1111);
    span.red = {.current = fixed(20), .xStep = fixed(0.5)};
    span.green = {.current = fixed(40), .xStep = -65536};
    span.blue = {.current = fixed(10)};
    const uint32_t words[] = {0x8000, 0x2000, 0xA000};
    span.ditherRow = words;
    std::ranges::copy(std::array{255, 128, 64, 100, 200, 50}, span.texelBuffer);
    run(__glWriteSpanTables[kSpanFormatRgb565][15], 0xA0000000);
    // At position 0, green is 40 * 128 / 255 = 20.1, plus 0.5, stored as 20. At position 2, green
    // has fallen to 38 and takes the second texel: 38 * 200 / 255 = 29.8, plus 0.625, stored as
    // 30.
    EXPECT_EQ((std::array{pixel(0), pixel(1), pixel(2)}), (std::array{0xA283u, 0x1111u, 0x43C2u}));
    // Dither words go by position, so the hole uses one up, and the pointer stops just after the
    // last covered pixel.
    EXPECT_EQ(span.ditherRow, words + 3);

    constexpr std::array<uint8_t, 4> kWhite{255, 255, 255, 255};
    // Replacing just cuts the texel's bytes: 0x87 >> 3 = 16, 0x43 >> 2 = 16 and 0x21 >> 3 = 4 make
    // 0x8204.
    EXPECT_EQ(writeOne(kLayout565, tableIndex(kTexReplace, 0), {0x87, 0x43, 0x21}), 0x8204u);
    EXPECT_EQ(writeOne(kLayout332, tableIndex(kTexReplace, 0), {0x87, 0x43, 0x21}), 0x88u);
    ctx->texEnvColorBytes[0] = 200;
    // A white texel leaves only the environment colour: 200, 100 and 50 are cut to 25, 25 and 6.
    EXPECT_EQ(writeOne(kLayout565, tableIndex(kTexBlend, 0), kWhite), 0xCB26u);
    // White plus the word 15/16 must stay at the largest code; a carry would spill into the
    // neighbouring channel.
    for (uint32_t code : {kTexReplace, kTexDecalRgba}) {
        EXPECT_EQ(writeOne(kLayout565, tableIndex(code, kDither), kWhite, 0xF000), 0xFFFFu);
        EXPECT_EQ(writeOne(kLayout555, tableIndex(code, kDither), kWhite, 0xF000), 0x7FFFu);
        EXPECT_EQ(writeOne(kLayout332, tableIndex(code, kDither), kWhite, 0xF000), 0xFFu);
    }
    span.flatPixel = 0x87654321;
    // A flat pixel is stored as it stands, and a 16-bit surface takes its low half.
    EXPECT_EQ(writeOne(kLayout8888, 0, {}), 0x87654321u);
    EXPECT_EQ(writeOne(kLayout565, tableIndex(kTexWithAlpha, 0), {}), 0x4321u);
    EXPECT_EQ(writeOne(kLayout565, tableIndex(kTexAlphaModulate, 0), kWhite), 0u);
}

// Green runs from below 0 to above its maximum, between a red that is out of range and a blue that is not.
TEST_F(Shading, ColorsOutOfRangeSaturate) {
    span.red = {.current = fixed(-0.01)};
    // Green takes the values -1, 31.25, 63.5 and 95.75, against a maximum of 63.
    span.green = {.current = fixed(-1), .xStep = fixed(32.25)};
    span.blue = {.current = fixed(5)};
    span.alpha = {.current = fixed(256.5), .xStep = -130 * 65536};
    std::memset(span.texelBuffer, 255, sizeof span.texelBuffer);
    // Position 1 has no dither, so 31.25 is stored as 31 either way. At position 2, 63.5 + 15/16
    // passes 64 and must be held at 63.
    const uint32_t words[] = {0xF000, 0, 0xF000, 0xF000};
    for (uint32_t code : {kTexNone, kTexModulate}) {
        for (uint32_t dither : {0u, kDither}) {
            aim(2, 1, 0);
            span.ditherRow = words;
            run(__glWriteSpanTables[kSpanFormatRgb565][tableIndex(code, kSmooth | dither)], 0xF0000000);
            EXPECT_EQ((std::array{pixel(0), pixel(1), pixel(2), pixel(3)}),
                      (std::array{0x0005u, 0x03E5u, 0x07E5u, 0x07E5u}));
        }
    }
    run(__glColorSpanTables[kSpanFormatRgb565][tableIndex(11, kSmooth | kColorAlpha)], 0xF0000000);
    EXPECT_EQ(entry(0), (std::array<uint8_t, 4>{0, 0, 40, 255}));
    // The colour stage works in bytes: green 63.5 * 4 = 254 is still in range, while 95.75 * 4 =
    // 383 is held at 255. Alpha has fallen to -3.5 here and is held at 0.
    EXPECT_EQ(entry(2), (std::array<uint8_t, 4>{0, 254, 40, 0}));
    EXPECT_EQ(entry(3), (std::array<uint8_t, 4>{0, 255, 40, 0}));
}

TEST_F(Shading, ColorIndexes) {
    // Position 1 is not covered, so the texel 200 belongs to position 2.
    span.texelBuffer[0] = 2, span.texelBuffer[1] = 200;
    const uint32_t words[] = {0x8000, 0, 0x4000};
    const struct {
        uint32_t index;
        double entries[2];
        // Stored indexes wrap to eight bits where colours saturate: 100.5 + 200 = 300.5 is stored
        // as 300 - 256 = 44.
        uint32_t plain[2], dithered[2];
    } cases[] = {
        {tableIndex(kTexNone, 0), {100.5, 100.5}, {0x77, 0x77}, {101, 100}},
        {tableIndex(kTexNone, kSmooth), {100.5, 99.75}, {100, 99}, {101, 100}},
        {tableIndex(kTexReplace, 0), {2, 200}, {2, 200}, {2, 200}},
        {tableIndex(kTexReplace, kSmooth), {2, 200}, {2, 200}, {2, 200}},
        {tableIndex(kTexAdd, 0), {102.5, 300.5}, {102, 44}, {103, 44}},
        {tableIndex(kTexAdd, kSmooth), {102.5, 299.75}, {102, 43}, {103, 44}},
    };
    for (const auto& [index, entries, plain, dithered] : cases) {
        // The low bit asks the direct store to dither; the colour stage must give the same entries
        // with and without it.
        for (uint32_t bit : {0, 1}) {
            SCOPED_TRACE(index + bit);
            // The index runs in red: 100.5 at position 0 and, at -3/8 per pixel, 99.75 at position
            // 2. The flat store without dither takes the low byte of edge instead, 0x77.
            span.red = {.current = fixed(100.5), .edge = 0x177, .xStep = -3 * 65536 / 8};
            run(__glColorSpanTables[kSpanFormatCi8][index + bit], 0xA0000000);
            // The entries keep their fraction and do not wrap, so 300.5 is still whole here.
            EXPECT_EQ((std::array{span.indexes[0], span.indexes[2]}),
                      (std::array{fixed(entries[0]), fixed(entries[1])}));

            aim(1, -1, 0);
            span.ditherRow = words;
            run(__glWriteSpanTables[kSpanFormatCi8][index + bit], 0xA0000000);
            EXPECT_EQ((std::array{pixel(0), pixel(2)}), std::to_array(bit ? dithered : plain));
        }
    }
}

}  // namespace
}  // namespace sarne::test
