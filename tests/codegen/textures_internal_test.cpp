// Generated texturing, which takes its coordinates in texel units: the inline pixel loop, the planes for MMX code and
// the texel-fetch spanlet.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "codegen/codegen.h"
#include "codegen/span_layout.h"
#include "tests/codegen/triangle_rig.h"
#include "tests/support/random_run.h"

namespace sarne::test {
namespace {

// setTexture turns both bits on, so an affine case has to clear them again after it has bound its
// texture.
constexpr GlRasterFlags kPerspective = kRasterTexDivided | kRasterPerspective;

// Without a paletteFormat each texel holds `components` bytes. With one, a texel is a single index
// byte and `components` describes a palette entry instead.
struct Texture {
    GLenum baseFormat;
    int components;
    int log2Width = 3, log2Height = 2;
    GLenum paletteFormat = 0;

    // Seeding with the base format gives a texture the same bytes on each bind, so expectations
    // can be read from the vectors at a later time. The rig keeps bare pointers into both vectors,
    // so this object has to stay alive and unmoved while the rig draws with it.
    void bind(TriangleRig& rig, GLenum envMode) {
        std::mt19937 random = seededEngine(baseFormat);
        // The shift applies to the bytes per texel: three components at 8 x 4 give 3 << 5 = 96
        // bytes, an indexed texture of that size only 32.
        texels.resize((paletteFormat ? 1 : components) << (log2Width + log2Height));
        palette.resize(16 * components);
        for (auto* bytes : {&texels, &palette}) std::ranges::generate(*bytes, std::ref(random));
        rig.setTexture(baseFormat, log2Width, log2Height, texels.data(), envMode);
        if (!paletteFormat) return;
        // Has to follow setTexture, which has just set envBase to the base format of the indices.
        rig.texture.envBase = paletteFormat;
        rig.texture.palette.entries = palette.data();
        rig.texture.palette.width = 16;
    }

    // Repeats the texture in both directions. Rounding down before masking makes negative
    // coordinates wrap correctly: s = -3.875 becomes -4, and -4 & 7 is column 4. With t = 2.125 on
    // an 8 x 4 texture the result is 2 << 3 | 4 = 20.
    int indexAt(double s, double t) const {
        return (int(std::floor(t)) & ((1 << log2Height) - 1)) << log2Width |
               (int(std::floor(s)) & ((1 << log2Width) - 1));
    }

    // Red, green, blue or alpha.
    int channel(int index, int c) const {
        // Index texels are random bytes, so only their remainder by the 16 palette entries counts:
        // 0x53 selects entry 3.
        const uint8_t* texel = paletteFormat ? &palette[texels[index] % 16 * components] : &texels[index * components];
        // With one or two components the first serves as red, green and blue and the last as
        // alpha. Three components have no alpha, so c must then stay below 3.
        return texel[components >= 3 ? c : c == 3 ? components - 1 : 0];
    }

    std::vector<uint8_t> texels, palette;
};

bool nearTexelEdge(double s, double t, double margin) {
    return std::abs(s - std::round(s)) < margin || std::abs(t - std::round(t)) < margin;
}

// Coordinates from below zero to beyond the texture, with a mild perspective.
Triangle texturedTriangle(std::mt19937& random, const RigFormat& format, bool leftward, bool perspective) {
    // Only the colours of the random triangle survive. The window coordinates are replaced whole,
    // which leaves z at 0, so a caller that tests depth has to set it afterwards.
    Triangle triangle = randomTriangle(random, format);
    const float base = leftward ? 47 : 1;
    // A tall, nearly upright edge with the third corner far across: (1, 0.5), (0.25, 23), (47, 9),
    // or its mirror image when leftward. The two shapes put the long edge on opposite sides of the
    // spans.
    const Triangle shape = triangleAt({base, 0.5}, {base - 0.75f, 23}, {48 - base, 9});
    const GlCoord coordinates[] = {{-3.2, 5.1, 0, 1}, {6.3, -2.4, 0, 0.97}, {11.6, 3.3, 0, 0.9}};
    for (int i = 0; i < 3; ++i) {
        const float q = perspective ? coordinates[i].w : 1;
        triangle[i].window = shape[i].window;
        // Stored already multiplied by q, so that dividing the interpolated values gives the
        // coordinate back. The second corner holds 6.3 x 0.97 = 6.111 beside q = 0.97.
        triangle[i].texture = {coordinates[i].x * q, coordinates[i].y * q, 0, q};
    }
    return triangle;
}

// Calls check(x, y, texel index) for the covered pixels whose texel is beyond doubt.
template <class Check>
void forEachSample(const Triangle& triangle, const Texture& texture, Check check) {
    int samples = 0;
    for (int y = 0; y < kRigHeight; ++y) {
        // A fatal assertion in the callback leaves only the callback, so the loop itself has to
        // stop at the first failure.
        for (int x = 0; x < kRigWidth && !testing::Test::HasFailure(); ++x) {
            // Skips the pixels outside as well as those for which covers gives no answer.
            if (covers(triangle, x, y) != true) continue;
            const auto at = [&](int c) {
                return interpolate(triangle, x, y, [c](const GlVertex& v) { return v.texture[c]; });
            };
            const double s = at(0) / at(3), t = at(1) / at(3);
            // A tenth of a texel leaves room for the rounding of the generated code, which could
            // otherwise pick the neighbour.
            if (nearTexelEdge(s, t, 0.1)) continue;
            check(x, y, texture.indexAt(s, t));
            ++samples;
        }
    }
    // Keeps the test from passing without having compared much. The triangle spans roughly 520
    // pixels, and the margin of 0.1 on both axes leaves about 0.8 x 0.8 of them.
    EXPECT_GT(samples, 250);
}

TEST(InlineTexturing, EveryFormatAndEnvironmentSamplesTheNearestTexel) {
    Texture textures[] = {{GL_RGB, 3},       {GL_RGBA, 4, 9, 0},      {GL_LUMINANCE, 1, 0, 3},
                          {GL_INTENSITY, 1}, {GL_LUMINANCE_ALPHA, 2}, {GL_COLOR_INDEX, 3, 3, 2, GL_RGB}};
    std::mt19937 random = seededEngine(4);
    for (const RigFormat& format : {kRig565, kRig888}) {
        TriangleRig rig({.format = format});
        // Cases i and i + 18 share texture and colour source, so on the two-byte format each such
        // pair is drawn first without and then with dithering.
        for (int i = 0; i < 36 && !HasFailure(); ++i) {
            Texture& texture = textures[i % 6];
            const GLenum envMode = i / 6 % 3 ? GL_MODULATE : i % 4 ? GL_REPLACE : GL_DECAL;
            const bool smooth = i / 6 % 3 == 1, dither = format.bytes == 2 && i >= 18, perspective = i % 5 != 0;
            const bool depth = i / 2 % 2;
            SCOPED_TRACE(testing::Message() << "format " << format.code << ", case " << i);
            // Must come before bind: setFlags replaces the raster flags, while binding adds the
            // texture bits to them.
            rig.setFlags((smooth ? kSmooth : 0) | (dither ? kRasterDither : 0) | (depth ? kRasterDepthTest : 0));
            // The largest depth lets each fragment pass GL_LESS, so that colour and depth are
            // written wherever the triangle covers.
            rig.depth.fill([](int, int) { return UINT32_MAX; });
            texture.bind(rig, envMode);
            if (!perspective) rig.ctx->span.rasterFlags &= ~kPerspective;
            Triangle triangle = texturedTriangle(random, format, random() & 1, perspective);
            // The factors are 1, 3 and 5, which slopes the depth in the plane while the largest, 5
            // x 2^28, stays below 2^31.
            for (int corner = 0; corner < 3; ++corner) triangle[corner].window.z = 0x1p28f * (1 + 2 * corner % 5);
            rig.draw(triangle, kFpuSingleNearest);

            forEachSample(triangle, texture, [&](int x, int y, int index) {
                for (int c = 0; c < 3; ++c) {
                    const int texel = texture.channel(index, c), stored = format.channel(rig.color.get(x, y), c);
                    // Replace and decal count as a full fragment colour. Flat shading reads the
                    // last vertex, the provoking one, at all three corners, which makes the
                    // interpolation constant.
                    const double color =
                        envMode != GL_MODULATE ? format.max[c] : interpolate(triangle, x, y, [&](auto& v) {
                            return (smooth ? v : triangle[2]).frontColor[c];
                        });
                    // Without a product the texel is merely cut to the width of the channel: 200
                    // in five bits is 200 x 32 / 256 = 25.
                    ASSERT_TRUE(envMode == GL_MODULATE || dither || stored == texel * (format.max[c] + 1) / 256);
                    // The three truncated squares can lose 2 of a product's last place.
                    ASSERT_NEAR(stored, color * texel / 255, dither ? 1.75 : 2.5) << x << ", " << y;
                }
                if (!depth) return;
                const double z = interpolate(triangle, x, y, [](const GlVertex& v) { return v.window.z; });
                // The buffer holds the upper 16 bits, cut off. Adding one half centres that error,
                // so 0.6 allows only a tenth beyond the truncation.
                ASSERT_NEAR(rig.depth.get(x, y) + 0.5, z / 65536, 0.6) << x << ", " << y;
            });
        }
    }
}

TEST(InlineTexturing, ReadyPixelsAreCopiedUnchanged) {
    std::mt19937 random = seededEngine(5);
    for (const RigFormat& format : {kRig332, kRig565, kRig888, kRig8888}) {
        TriangleRig rig({.format = format});
        // The ready texture has as many bytes per texel as the format has per pixel, and the same
        // 8 x 4 size, so one texel index serves both.
        Texture texture{GL_RGB, 3}, ready{GL_RGBA, format.bytes};
        ready.bind(rig, GL_REPLACE);
        // The second bind replaces the rig's texture state. The first is needed only to fill the
        // ready texels.
        texture.bind(rig, GL_DECAL);
        const Triangle triangle = texturedTriangle(random, format, false, true);
        rig.draw(triangle);  // leaves routines in the caches that must not be taken for the copying ones
        rig.level.displayTexels = ready.texels.data();
        rig.draw(triangle);
        forEachSample(triangle, texture, [&](int x, int y, int index) {
            ASSERT_EQ(memcmp(rig.color.address(x, y), &ready.texels[index * format.bytes], format.bytes), 0);
        });
    }
}

// There is no textured MMX loop; one that only keeps the record stands in for it.
TEST(InlineTexturing, TheSetupGivesMmxCodeFixedPointPlanesDividedByTheLargestQ) {
    TriangleRig rig({.loop = Loop::Mmx, .flags = kSmooth});
    Texture texture{GL_RGB, 3};
    texture.bind(rig, GL_MODULATE);
    EXPECT_EQ(__glOgGenSpanLoop(rig.ctx, false), nullptr);

    static uint32_t record[sizeof(GlSpan) / 4];
    uint8_t* keeper = rig.ctx->codeCaches[kDrawVertexesCache].code.start;
    Assembler a(rig.ctx, keeper, 1024);
    a.mov(esi, esp);
    a.mov(edi, addressOf(record));
    a.mov(ecx, std::size(record));
    a.rep();
    a.movsd();
    a.jmpIndirect(absolute(&rig.ctx->og.continuation));
    rig.ctx->procs.generatedSpan = keeper;

    // Dividing by the largest q, 4, turns s into 1, 9, 1 and q into 0.5, 1, 0.5. Over 16 pixels s
    // steps by 8 / 16 = 0.5, and at the first pixel centre it is 1 + 0.25 = 1.25.
    Triangle triangle = triangleAt({0, 0}, {16, 0}, {0, 16});
    triangle[0].texture = {4, 0, 0, 2};
    triangle[1].texture = {36, 0, 0, 4};
    triangle[2].texture = {4, 64, 0, 2};
    rig.run(reinterpret_cast<const void*>(__glOgGenTriangleSetup(rig.ctx, false)), triangle);

    // Looks the field up in the layout used by the generator and divides by the fixed-point one:
    // 16 fraction bits for s and t, 24 for q.
    const auto value = [&](int32_t field, double one) {
        return int32_t(record[rig.ctx->og.spanLayout->offsets[field] / 4]) / one;
    };
    EXPECT_EQ(value(field::s.edge, 0x1p16), 1.25);
    EXPECT_EQ(value(field::s.xStep, 0x1p16), 0.5);
    EXPECT_EQ(value(field::t.smallRowStep, 0x1p16), 1);
    EXPECT_EQ(value(field::q.edge, 0x1p24), 0.5 + 1 / 64.0);
    EXPECT_EQ(value(field::q.xStep, 0x1p24), 1 / 32.0);
}

TEST(TexelFetch, PacksTheTexelsOfTheCoveredPixels) {
    struct {
        Texture texture;
        uint32_t summary;
        int bytes;
    } cases[] = {
        {{GL_LUMINANCE, 1}, 0, 3},
        {{GL_LUMINANCE_ALPHA, 2}, kTexelFetchAlpha, 4},
        {{GL_RGB, 3, 2, 4}, 0, 3},
        {{GL_RGBA, 4}, 0, 3},
        {{GL_RGBA, 4}, kTexelFetchAlpha, 4},
        {{GL_ALPHA, 1}, kTexelFetchAlpha, 1},
        {{GL_INTENSITY, 1}, kTexelFetchAlpha, 4},
        {{GL_COLOR_INDEX, 4, 3, 2, GL_RGBA}, kTexelFetchAlpha, 4},
        {{GL_COLOR_INDEX, 1}, 0, 1},
    };
    constexpr uint32_t kCoverage = 0xD00F8031;
    // The fractions only take the values 1/8, 3/8, 5/8 and 7/8, so a sample stays at least an
    // eighth of a texel from an edge.
    constexpr double kS = -3.875, kT = 2.125, kStepS = 0.75, kStepT = -1.25;  // never near a texel's edge
    TriangleRig rig({});
    for (auto& [texture, summary, bytes] : cases) {
        texture.bind(rig, GL_REPLACE);
        rig.ctx->format.rgbaMode = texture.baseFormat != GL_COLOR_INDEX || texture.paletteFormat;
        for (uint32_t perspective : {0u, uint32_t{kTexelFetchPerspective}}) {
            GlSpan span{};
            span.texels = texture.texels.data();
            if (perspective) {
                // Scaling s, t and q alike by a quarter must cancel in the division. The step of q
                // stays zero, so each pixel divides by 0.25.
                span.sOverW = {.current = kS / 4, .xStep = kStepS / 4};
                span.tOverW = {.current = kT / 4, .xStep = kStepT / 4};
                span.qOverW.current = 0.25;
            } else {
                // The negative start goes through a signed integer first, because converting a
                // negative double straight to unsigned is undefined.
                span.s = {.current = uint32_t(int32_t(kS * 65536)), .xStep = int32_t(kStepS * 65536)};
                span.t = {.current = uint32_t(kT * 65536), .xStep = int32_t(kStepT * 65536)};
            }
            const GlSpanlet fetch =
                __glOgGenTexelFetch(rig.ctx, summary | perspective, texture.log2Width, texture.log2Height);
            checkedCall(Routine::Spanlet, reinterpret_cast<const void*>(fetch), {kCoverage, word(&span)});

            std::vector<uint8_t> expected;
            // Covered pixels are packed without gaps, so the position of a texel in the buffer
            // depends on how many covered pixels precede it.
            for (int i = 0; i < kChunkPixels; ++i)
                for (int c = 0; c < bytes && (kCoverage & kFirstPixelBit >> i); ++c)
                    expected.push_back(texture.channel(texture.indexAt(kS + i * kStepS, kT + i * kStepT), c));
            // Pads with zeros to the full buffer, which the span started with, so a write behind
            // the last packed texel fails the comparison too.
            expected.resize(sizeof span.texelBuffer);
            EXPECT_EQ(std::vector(span.texelBuffer, std::end(span.texelBuffer)), expected)
                << "format " << texture.baseFormat << ", summary " << (summary | perspective);
        }
    }
}

// On a texture of 1024 texels a side a step has only six fraction bits.
TEST(TexelFetch, TheSecondSegmentMakesUpForTheTruncatedAffineSteps) {
    TriangleRig rig({});
    std::vector<uint8_t> columns(1024);
    std::iota(columns.begin(), columns.end(), 0);
    rig.setTexture(GL_ALPHA, 10, 0, columns.data(), GL_REPLACE);
    GlSpan span{};
    span.texels = columns.data();
    // Cut to six fraction bits the step 0x103C0 becomes 64/64, exactly 1. Sixteen such steps from
    // 0.8125 would end at 16.8, in column 16 instead of 17.
    span.s = {.current = 0xD000, .xStep = 0x103C0};  // 0.81 + 16 x 1.0146 = 17.05
    // Covers only pixel 16, whose texel is therefore the first in the packed buffer.
    checkedCall(Routine::Spanlet, reinterpret_cast<const void*>(__glOgGenTexelFetch(rig.ctx, 0, 10, 0)),
                {kFirstPixelBit >> 16, word(&span)});
    EXPECT_EQ(span.texelBuffer[0], 17);
}

}  // namespace
}  // namespace sarne::test
