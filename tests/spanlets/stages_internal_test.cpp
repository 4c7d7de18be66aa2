// The stages that do not depend on the layout: clip, stipple, stencil, fog and the texel fetches.
#include "spanlets/stages.h"

#include <cmath>

#include "tests/spanlets/span_rig_internal.h"

namespace sarne::test {
namespace {

using Stages = SpanRig;

// The coverage goes in without its top bit, so position 0 has to stay out even where the test
// would pass it.
TEST_F(Stages, ClipAndStippleAgreeWithAPixelByPixelTest) {
    procs.spanletAfterClip = procs.spanletAfterStipple = recordCall<'n'>;
    // The box below carries the same bias as the window, so in window pixels its limits are 10 and
    // 10 + width across, 3 and 49 down.
    ctx->window.biasX = ctx->window.biasY = kWindowBias;
    ctx->drawableInfo.height = 50;
    // Row 0 gets an empty word, so y = 32, which wraps to it without inversion, covers the case
    // where nothing is left. The other rows all differ.
    for (uint32_t row = 0; row < 32; ++row) ctx->stipplePacked[row] = row * 0x9E3779B1;

    for (int width : {5, 40}) {
        ctx->clip.box = {kWindowBias + 10, kWindowBias + 3, kWindowBias + 10 + width, kWindowBias + 49};
        ctx->yInverted = width == 40;
        for (int step : {1, -1}) {
            for (int y : {2, 3, 32, 48, 49}) {
                for (int first = -25; first < 85; ++first) {
                    // span.x grows in the direction of drawing: for step -1 it is the negated
                    // column. With first = 20 it is -20, and position 3 lies at column 17.
                    span.pixelStep = step, span.x = first * step, span.y = y;
                    const auto expect = [&](GlSpanlet stage, auto passes) {
                        uint32_t left = 0;
                        for (int i = 1; i < kChunkPixels; ++i) left |= passes(first + i * step) << (31 - i);
                        ASSERT_EQ(run(stage, 0x7FFFFFFF), (left ? StageCalls{{'n', left}} : StageCalls{}))
                            << "from " << first << ", " << y << " by " << step;
                    };
                    expect(__glSpanletClip, [&](int x) { return x >= 10 && x < 10 + width && y >= 3 && y < 49; });
                    expect(__glSpanletStipple, [&](int x) {
                        // With a height of 50, an inverted y of 2 reads row 47 % 32 = 15. The top
                        // bit of a word is column 0, and masking with 31 wraps negative columns
                        // too: -1 takes bit 0.
                        return ctx->stipplePacked[(ctx->yInverted ? 49 - y : y) % 32] << (x & 31) >> 31;
                    });
                }
            }
        }
    }
}

TEST_F(Stages, StencilFunctionsCompareMaskedValues) {
    procs.spanletStencilFail = recordCall<'f'>;
    procs.spanletAfterStencil = recordCall<'p'>;
    ctx->state.stencil.reference = 0x15;
    ctx->state.stencil.valueMask = 0x0F;
    aim(1, -1, 0);
    // Masked with 0x0F, the reference is 5 and the stored values are 4, 5 and 6, so each of the
    // three orders occurs once. Compared whole, 0x15 would give another order at all three
    // positions. Position 2 is uncovered and must reach neither stage.
    setPixel(0, 0xF4), setPixel(1, 0x35), setPixel(3, 0x06);
    constexpr uint32_t kGreater = 0x80000000, kEqual = 0x40000000, kLess = 0x10000000, kAll = 0xD0000000;
    const std::pair<GLenum, uint32_t> cases[] = {
        {GL_NEVER, 0},
        {GL_LESS, kLess},
        {GL_EQUAL, kEqual},
        {GL_LEQUAL, kLess | kEqual},
        {GL_GREATER, kGreater},
        {GL_NOTEQUAL, kAll ^ kEqual},
        {GL_GEQUAL, kAll ^ kLess},
        {GL_ALWAYS, kAll},
    };
    for (const auto& [function, passed] : cases) {
        ctx->state.stencil.func = function;
        StageCalls expected;
        // Failing pixels are handed on before passing ones, and a stage whose share is empty is
        // not called: GL_NEVER records only 'f', GL_ALWAYS only 'p'.
        if (passed != kAll) expected.push_back({'f', kAll ^ passed});
        if (passed) expected.push_back({'p', passed});
        EXPECT_EQ(run(__glSpanletStencilTest, kAll), expected) << function;
    }
}

TEST_F(Stages, StencilOperationsHonourTheWriteMask) {
    ctx->state.stencil.reference = 0x5A;
    // Operation, write mask, value before, value after. The operation works on the whole byte and
    // the mask then picks the bits to store: 0x1F plus 1 is 0x20, of which mask 0x0F stores the
    // low 0, giving 0x10. GL_INCR stops at 0xFF and GL_DECR at 0.
    const std::array<uint32_t, 4> cases[] = {
        {GL_KEEP, 0xFF, 0x12, 0x12}, {GL_ZERO, 0x0F, 0x77, 0x70},   {GL_REPLACE, 0xF0, 0x11, 0x51},
        {GL_INCR, 0x0F, 0x1F, 0x10}, {GL_INCR, 0xFF, 0xFF, 0xFF},   {GL_DECR, 0xFF, 0x00, 0x00},
        {GL_DECR, 0x0F, 0x10, 0x1F}, {GL_INVERT, 0xF0, 0x3C, 0xCC},
    };
    for (const auto& [operation, writeMask, before, after] : cases) {
        ctx->state.stencil.writeMask = writeMask;
        aim(1, -1, before);
        // Covers positions 0 and 31, the two ends of the chunk; position 1 shows that an uncovered
        // pixel keeps its value.
        run(__glChooseStencilOpSpan(operation), 0x80000001);
        EXPECT_EQ((std::array{pixel(0), pixel(1), pixel(31)}), (std::array{after, before, after})) << operation;
    }
}

TEST_F(Stages, FogStepsOverGapsAndClampsItsFactor) {
    procs.spanletAfterFog = recordCall<'n'>;
    GlFogState& fog = ctx->state.fog;
    fog = {.mode = GL_LINEAR, .start = 10, .end = 20, .invRange = 0.1, .index = 100, .colorBytes = {255, 0, 100}};
    fog.indexByte = 100;
    span.fogUnit = 2;

    // Both give factors above 1, of 0.6 and below 0 at the positions 0, 2 and 5.
    const GlSpanIter interpolated{.current = fixed(293), .xStep = -70 * 65536};
    // Eye z is multiplied by fogUnit: position 2 has z = -7, a distance of 14, and (20 - 14) * 0.1
    // = 0.6. The interpolated iterator holds the factor times 255 instead: 293 - 2 * 70 = 153 =
    // 0.6 * 255.
    const GlSpanIter eyeZ{.current = fixed(-4), .xStep = -3 * 65536 / 2};
    for (bool perPixel : {false, true}) {
        span.fog = perPixel ? eyeZ : interpolated;
        for (int i = 0; i < 6; ++i) setEntry(i, {5, 200, 50, 77});
        // Covers positions 0, 2 and 5. The iterator has to advance over the gaps as well, or
        // position 2 would get 223 / 255.
        EXPECT_EQ(run(chooseFogSpanlet(true, perPixel), 0xA4000000), (StageCalls{{'n', 0xA4000000}}));
        EXPECT_EQ(entry(0), (std::array<uint8_t, 4>{5, 200, 50, 77}));
        EXPECT_EQ(entry(3), entry(0));
        EXPECT_EQ(entry(5), (std::array<uint8_t, 4>{255, 0, 100, 77}));
        // 0.6 of the colour plus 0.4 of the fog colour: red is 3 + 102 = 105.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(entry(2)[c], (std::array{105, 120, 70}[c]), perPixel ? 0 : 2);

        for (int i = 0; i < 6; ++i) span.indexes[i] = fixed(7.5);
        run(chooseFogSpanlet(false, perPixel), 0xA4000000);
        for (const auto& [i, index] : {std::pair{0, 7.5}, {1, 7.5}, {2, 47.5}, {5, 107.5}}) {
            EXPECT_NEAR(span.indexes[i] / 65536.0, index, perPixel || i != 2 ? 0.001 : 1);
        }
    }
}

struct Sample {
    char filter;
    int32_t lod, s, t;
};
std::vector<Sample> gSamples;

template <char filter>
void FASTCALL recordSample(const GlTextureObject*, int32_t lod, int32_t s, int32_t t, uint8_t* texel) {
    gSamples.push_back({filter, lod, s, t});
    // The sample is already counted here, so the first writes 4 to 7 and the second 8 to 11; each
    // byte tells its sample and component.
    for (int c = 0; c < 4; ++c) texel[c] = gSamples.size() * 4 + c;
}

class Fetches : public SpanRig {
protected:
    Fetches() {
        texture.levels = &level;
        ctx->textures.currentTexture = &texture;
        procs.texMinFilter = recordSample<'m'>;
        procs.texMagFilter = recordSample<'M'>;
        span.qOverW.current = 1;
    }

    std::vector<Sample> fetch(FetchKind kind, uint32_t coverage, TexelKind texel = kTexelRgb, bool exact = false) {
        gSamples.clear();
        run(chooseTexelFetch(kind, texel, false, exact), coverage);
        return gSamples;
    }

    GlTexLevel base{.innerWidthF = 16, .innerHeightF = 8};
    GlTexLevel* level = &base;
    GlTextureObject texture{.crossover = 1};
};

TEST_F(Fetches, TexelsArePackedByCoveredPixel) {
    const std::pair<TexelKind, std::vector<uint8_t>> cases[] = {{kTexelAlpha, {7, 11}},
                                                                {kTexelIndex, {4, 8}},
                                                                {kTexelRgb, {4, 5, 6, 8, 9, 10}},
                                                                {kTexelRgba, {4, 5, 6, 7, 8, 9, 10, 11}}};
    for (FetchKind kind : {kFetchAffine, kFetchPerspective, kFetchMinMag, kFetchMipmap}) {
        for (const auto& [texel, bytes] : cases) {
            // Covers positions 14 and 31; their texels must lie next to each other, with no room
            // left for the gap.
            EXPECT_EQ(fetch(kind, 0x00020001, texel).size(), 2u);
            EXPECT_EQ(std::vector<uint8_t>(span.texelBuffer, span.texelBuffer + bytes.size()), bytes);
            EXPECT_EQ(fetch(kind, 0, texel).size(), 0u);
            EXPECT_EQ(fetch(kind, 0xFFFFFFFF, texel).size(), 32u);
            // The span starts zeroed, so a pointer other than null means that the 32 texels ran
            // past their buffer.
            EXPECT_EQ(span.ditherBase, nullptr) << "the word after the texel buffer";
        }
    }
}

TEST_F(Fetches, CoordinatesAreExactEverySixteenPixelsAndLinearBetween) {
    span.s = {.current = fixed(0.5), .xStep = 100};
    span.t = {.current = fixed(-1), .xStep = -7};
    const Sample affine = fetch(kFetchAffine, 1).at(0);
    EXPECT_EQ(std::pair(affine.s, affine.t), std::pair(32768 + 3100, -65536 - 217));

    // At the positions 0, 16 and 32, s is 1, 2 and 7/3, and t is 0, -1 and -4/3.
    span.sOverW = {.current = 1, .step16 = 3};
    span.tOverW = {.current = 0, .step16 = -2};
    span.qOverW = {.current = 1, .step16 = 1};
    for (FetchKind kind : {kFetchPerspective, kFetchMinMag, kFetchMipmap}) {
        // Covers positions 0, 8, 16 and 24. At 8 the expected s is 1.5, halfway between 1 and 2,
        // and not the true quotient 2.5 / 1.5.
        const auto samples = fetch(kind, 0x80808080);
        const double s[] = {1, 1.5, 2, 13.0 / 6}, t[] = {0, -0.5, -1, -7.0 / 6};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(samples.at(i).s, s[i] * 65536, 4);
            EXPECT_NEAR(samples.at(i).t, t[i] * 65536, 4);
        }
    }

    // A group that ends at q = -1, where s would be -4.
    span.qOverW.step16 = -2;
    // Position 8 again: halfway between 1 and -4 lies -1.5. The mipmap kind gives 0.5 instead, as
    // if s were 0 at the end of the group.
    EXPECT_EQ(fetch(kFetchPerspective, 0x00800000).at(0).s, -3 * 65536 / 2);
    EXPECT_EQ(fetch(kFetchMipmap, 0x00800000).at(0).s, 65536 / 2);
    // A q/w of exactly 0 has to give the coordinate 0.
    span.qOverW.current = 0;
    EXPECT_EQ(fetch(kFetchPerspective, kFirstPixelBit).at(0).s, 0);
}

// The best perspective divides at every pixel: at position 8, s/w = 2.5 and q/w = 1.5.
TEST_F(Fetches, TheBestPerspectiveIsExactAtEveryPixel) {
    span.sOverW = {.current = 1, .xStep = 3 / 16.0f, .step16 = 3};
    span.tOverW = {.current = 0, .xStep = -2 / 16.0f, .step16 = -2};
    span.qOverW = {.current = 1, .xStep = 1 / 16.0f, .step16 = 1};
    for (FetchKind kind : {kFetchPerspective, kFetchMinMag, kFetchMipmap}) {
        const Sample linear = fetch(kind, kFirstPixelBit >> 8).at(0),
                     exact = fetch(kind, kFirstPixelBit >> 8, kTexelRgb, true).at(0);
        EXPECT_NEAR(linear.s, 1.5 * 65536, 4) << "halfway between 1 and 2";
        EXPECT_NEAR(exact.s, 2.5 / 1.5 * 65536, 4);
        EXPECT_NEAR(exact.t, -1 / 1.5 * 65536, 4);
    }
}

// With s/w = x, t/w = 4y and q/w = 1 + x on a 16 x 8 texture, u = 16 x / (1 + x) and v = 32 y / (1 + x): at y = 0,
// du/dx = 16 / (1 + x)^2, dv/dy = 32 / (1 + x), and the other two are 0. Rho is the larger, log2 of it the level.
TEST_F(Fetches, RhoIsMeasuredAtEveryPixel) {
    span.sOverW = {.current = 0, .xStep = 1, .step16 = 16};
    span.tOverW = {.current = 0, .yStep = 4};
    span.qOverW = {.current = 1, .xStep = 1, .step16 = 16};
    const int positions[] = {0, 1, 3, 15, 16, 31};
    uint32_t coverage = 0;
    for (int i : positions) coverage |= kFirstPixelBit >> i;
    for (bool exact : {false, true}) {
        const auto samples = fetch(kFetchMipmap, coverage, kTexelRgb, exact);
        ASSERT_EQ(samples.size(), std::size(positions));
        for (size_t n = 0; n < std::size(positions); ++n) {
            // At x = 1, rho is max(4, 16) = 16, level 4; at x = 15 it is 2, level 1. Only x = 31
            // comes down to 32 / 32 = 1, which is not above the crossover of 1 and so is
            // magnified.
            const double x = positions[n], rho = std::max(16 / ((1 + x) * (1 + x)), 32 / (1 + x));
            const Sample& sample = samples[n];
            if (rho <= 1) {
                EXPECT_EQ(std::pair(sample.filter, sample.lod), std::pair('M', 0)) << "magnified at " << x;
                continue;
            }
            EXPECT_EQ(sample.filter, 'm') << x;
            EXPECT_NEAR(sample.lod / 65536.0, std::log2(rho), 0.05) << "at " << x;
        }
    }

    // The squares are 256 and about 114, so 200 falls between the two covered positions.
    texture.crossover = 200;  // rho squared
    const auto twoFilters = fetch(kFetchMinMag, 0x60000000);
    EXPECT_EQ(std::tuple(twoFilters.at(0).filter, twoFilters.at(1).filter, twoFilters.at(1).lod),
              std::tuple('m', 'M', 0))
        << "rho 16 at position 1, and 32 / 3 at position 2";
}

}  // namespace
}  // namespace sarne::test
