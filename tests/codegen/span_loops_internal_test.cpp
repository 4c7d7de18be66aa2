// The generated set-up with each kind of loop, against OpenGL's formulas: coverage, colour, dither, depth and blending.
#include <cmath>

#include "codegen/codegen.h"
#include "tests/codegen/triangle_rig.h"
#include "tests/support/blend_factor.h"
#include "tests/support/random_run.h"

namespace sarne::test {
namespace {

constexpr Loop kLoops[] = {Loop::Chain, Loop::Integer, Loop::Mmx};

// Works on its own copy of the triangle. z counts 65536 to a step of a 16-bit depth buffer, so
// 0x12340000 is stored there as 0x1234.
Triangle colored(Triangle triangle, GlColor color, float z = 0) {
    for (GlVertex& v : triangle) {
        v.frontColor = color;
        v.window.z = z;
    }
    return triangle;
}

// Covers `width` pixels from column x of row y and nothing else, walking in the given direction.
Triangle oneRow(int x, int y, int width, bool leftward) {
    // The long edge runs through the centres of row y, which the fill rule counts as covered. The
    // third corner lies at y - 0.375, short of the previous row's centres at y - 0.5, so no other
    // row is touched. Putting that corner over the right end instead of the left turns the walk
    // around.
    const float left = x, right = x + width, row = y + 0.5f;
    return triangleAt({left, row}, {right, row}, {leftward ? right : left, row - 0.875f});
}

template <class Visit>
void forEachPixel(Visit visit) {
    // An ASSERT inside `visit` only returns from `visit`. Asking for a failure before each pixel
    // is what ends the scan, so one fault gives one message and not thousands.
    for (int y = 0; y < kRigHeight; ++y)
        for (int x = 0; x < kRigWidth && !testing::Test::HasFailure(); ++x) visit(x, y);
}

TEST(SpanLoops, TwoTrianglesShareASquareByTheFillRule) {
    for (Loop loop : kLoops) {
        TriangleRig rig({.loop = loop});
        const auto expectDrawn = [&](Triangle triangle, auto isInside) {
            // Swapping two corners reverses the winding, and coverage must not depend on it.
            for (int winding = 0; winding < 2; ++winding, std::swap(triangle[0], triangle[1])) {
                rig.color.fill([](int, int) { return 0; });
                EXPECT_EQ(rig.draw(colored(triangle, {31, 63, 31, 255})), 1u);
                forEachPixel([&](int x, int y) {
                    EXPECT_EQ(rig.color.get(x, y), x < 8 && y < 8 && isInside(x, y) ? 0xFFFFu : 0) << x << ", " << y;
                });
            }
        };
        // Pixels with x + y = 7 have their centres exactly on the shared diagonal: (3, 4) lies at
        // 3.5 + 4.5 = 8. They belong to this triangle and not to the next, so every pixel of the
        // square is drawn exactly once.
        expectDrawn(triangleAt({0, 0}, {8, 0}, {0, 8}), [](int x, int y) { return x + y <= 7; });
        expectDrawn(triangleAt({8, 0}, {8, 8}, {0, 8}), [](int x, int y) { return x + y > 7; });
        // In sixteenths 5.01 is 80.16 and 5.02 is 80.32. Both snap to 80, so the corners become
        // (1, 1), (5, 5) and (9, 9), which enclose nothing.
        EXPECT_EQ(rig.draw(triangleAt({1, 1}, {5.01f, 5.02f}, {9, 9})), 0u) << "collinear after snapping";
    }
}

struct Shading {
    Loop loop;
    RigFormat format;
    int depthBytes = 2;
};

constexpr Shading kShadings[] = {
    {Loop::Mmx, kRig565},        {Loop::Mmx, kRig555},         {Loop::Mmx, kRig332},
    {Loop::Integer, kRig565, 4}, {Loop::Integer, kRig565},     {Loop::Integer, kRig332},
    {Loop::Integer, kRig888},    {Loop::Integer, kRig8888, 4}, {Loop::Integer, kRigIndex8},
};

constexpr double kPositionPrecision = 1.0 / 4096;  // of a pixel

// Every combination of smooth, dither and depth, entered at each x87 precision in turn.
TEST(SpanLoops, RandomTrianglesMatchTheirPlanes) {
    // One for each group of eight cases, picked by `i / 8`, so every control word meets all eight
    // settings of the three low bits.
    constexpr uint16_t kControls[] = {kFpuSingleNearest, kFpuDoubleNearest, kFpuExtendedNearest, kFpuSingleTruncate};
    constexpr uint32_t kBackground = 0x5A, kFar = 0xFFFFFFFF;
    std::mt19937 random = seededEngine(1);
    for (const auto& [loop, format, depthBytes] : kShadings) {
        TriangleRig rig({loop, format, 0, depthBytes, 2, true});
        for (int i = 0; i < 32; ++i) {
            // Case 13, for example, is 8 + 4 + 1: the second control word with depth and smooth
            // shading but no dither. Formats of three or more bytes are drawn without dither in
            // either setting of its bit.
            const bool smooth = i & 1, dither = (i & 2) && format.bytes < 3, depth = i & 4;
            SCOPED_TRACE(testing::Message() << "loop " << int(loop) << ", format " << format.code << ", case " << i);
            rig.setFlags((smooth ? kSmooth : 0) | (dither ? kRasterDither : 0) | (depth ? kRasterDepthTest : 0));
            rig.color.fill([](int, int) { return kBackground; });
            rig.depth.fill([](int, int) { return kFar; });
            // Read back rather than taken from `kFar`, because a two-byte buffer cannot hold all
            // of that value.
            const uint32_t cleared = rig.depth.get(0, 0);
            const Triangle triangle = randomTriangle(random, format);
            rig.draw(triangle, kControls[i / 8]);

            forEachPixel([&](int x, int y) {
                const std::optional<bool> covered = covers(triangle, x, y);
                // No value means that the pixel is too close to an edge to say, and either result
                // is accepted.
                if (!covered) return;
                const uint32_t pixel = rig.color.get(x, y), stored = rig.depth.get(x, y);
                ASSERT_TRUE(*covered || pixel == kBackground) << x << ", " << y;
                // Depth may change only where the triangle covers the pixel and the depth test is
                // on.
                ASSERT_TRUE((*covered && depth) || stored == cleared) << x << ", " << y;
                if (!*covered) return;
                for (int c = 0; c < format.channelCount; ++c) {
                    // A flat triangle takes the colour of its last vertex, as OpenGL prescribes,
                    // so all three corners are given that one.
                    const double exact = interpolate(
                        triangle, x, y, [&](const GlVertex& v) { return (smooth ? v : triangle[2]).frontColor[c]; });
                    // Without dither the colour is rounded to the nearest level, so it is off by
                    // at most 0.5 and a little arithmetic error. Dither may lift it to the next
                    // level, almost a whole step away.
                    ASSERT_NEAR(format.channel(pixel, c), exact, dither ? 1.01 : 0.54) << x << ", " << y;
                }
                if (!depth) return;
                // In steps of a 16-bit depth buffer, for both depth sizes.
                const auto zAt = [&](int column, int row) {
                    return interpolate(triangle, column, row, [](const GlVertex& v) { return v.window.z; }) / 65536;
                };
                const double z = zAt(x, y);
                // The set-up works in single precision, so where depth changes steeply the plane is off by what a
                // position a few thousandths of a pixel away would give.
                const double steepness = std::abs(zAt(x + 1, y) - z) + std::abs(zAt(x, y + 1) - z);
                // Two bytes keep only the whole steps, so the true depth lies within half a step
                // of `stored + 0.5`. Four bytes keep the fraction as well, and the allowance falls
                // to 0.1.
                ASSERT_NEAR(depthBytes == 2 ? stored + 0.5 : stored / 65536.0, z,
                            (depthBytes == 2 ? 0.6 : 0.1) + steepness * kPositionPrecision);
            });
        }
    }
}

TEST(SpanLoops, ARowThatStartsOutsideTheColourRangeDoesNotWrapAround) {
    for (Loop loop : {Loop::Integer, Loop::Mmx}) {
        TriangleRig rig({loop, kRig565, kSmooth | kRasterDither});
        // Red is below 0 and green and blue are above their largest values, 63 and 31, over the
        // whole triangle. Clamped they give 0, 63 and 31, which is 0x07FF. Wrapped around, any of
        // them would show as a different pixel.
        const Triangle beyond = colored(triangleAt({0, 0}, {20, 0}, {0, 20}), {-1.5, 64.5, 32.5, 255});
        rig.draw(beyond);
        // Comparing the optional with true passes over undecided pixels along with those outside.
        forEachPixel([&](int x, int y) { ASSERT_TRUE(covers(beyond, x, y) != true || rig.color.get(x, y) == 0x07FF); });

        // The edge's rounding takes in a pixel just outside this sliver, where blue would be 31.36 before dither and
        // its dither entry, 11/16, would carry it into green.
        Triangle sliver = triangleAt({30, 0.875}, {2.0625, 19.4375}, {24.5625, 4.5});
        sliver[1].frontColor.b = sliver[2].frontColor.b = 31;
        rig.draw(sliver);
        // 31.36 + 11/16 is about 32.05. Cut to 32 without a clamp, that is 0x0020, the lowest bit
        // of green with no blue at all.
        EXPECT_EQ(rig.color.get(9, 14), 0x001Fu);
    }
}

// A level of n sixteenths lifts the pixels whose matrix entry is at least 16 - n.
TEST(SpanLoops, DitherFollowsTheMatrix) {
    for (Loop loop : {Loop::Integer, Loop::Mmx}) {
        for (const RigFormat& format : {kRig565, kRig332}) {
            for (GlRasterFlags shading : {0u, kSmooth, kRasterBlend}) {
                // Blending is tried on the MMX loop only.
                if (shading == kRasterBlend && loop == Loop::Integer) continue;
                TriangleRig rig({loop, format, kRasterDither | shading});
                // With a source alpha of 255 the factor is 1, so the blended run expects the same
                // pixels as the others.
                rig.ctx->state.colorBuffer.blendSrc = GL_SRC_ALPHA;
                for (bool leftward : {false, true}) {
                    // The upright edge stands at column 2 or at 45 with the tip on the opposite
                    // side, so rows are walked in both directions.
                    const float base = leftward ? 45 : 2, tip = 47 - base;
                    const Triangle triangle = colored(triangleAt({base, 0}, {base, 23}, {tip, 20}),
                                                      {1 + 3 / 16.0f, 2 + 8 / 16.0f, 1 + 13 / 16.0f, 255});
                    rig.draw(triangle);
                    forEachPixel([&](int x, int y) {
                        if (covers(triangle, x, y) != true) return;
                        const int entry = kDitherMatrix[y & 3][x & 3];
                        for (int c = 0; c < 3; ++c) {
                            // Adds the entry and cuts the fraction off. Green is 2.5: an entry of
                            // 7 gives 2.94 and stays at 2, while 8 gives exactly 3. The colours
                            // are whole sixteenths, so neither side has anything to round.
                            ASSERT_EQ(format.channel(rig.color.get(x, y), c),
                                      int(triangle[0].frontColor[c] + entry / 16.0))
                                << "loop " << int(loop) << ", flags " << shading << " at " << x << ", " << y;
                        }
                    });
                }
            }
        }
    }
}

// The low three bits of the enum say which outcomes pass: 1 for less, 2 for equal and 4 for
// greater. GL_LEQUAL, 0x203, has the first two, GL_NEVER has none and GL_ALWAYS has all three.
bool passes(GLenum function, uint32_t incoming, uint32_t stored) {
    return function & (incoming < stored ? 1 : incoming == stored ? 2 : 4);
}

// Rows of every short width and start lane, both ways, at the very first and the very last pixels of the buffers.
// Blending keeps them on the MMX loop, and with an alpha of 1.0 changes nothing else.
TEST(SpanLoops, EveryDepthFunctionOnRowsAgainstTheGuardPages) {
    constexpr uint32_t kIncoming = 0x8000;
    for (const auto& [loop, format, depthBytes] : {Shading{Loop::Mmx, kRig565},
                                                   {Loop::Mmx, kRig332},
                                                   {Loop::Integer, kRig565},
                                                   {Loop::Chain, kRig565},
                                                   {Loop::Chain, kRig565, 4}}) {
        for (bool atEnd : {false, true}) {
            TriangleRig rig(
                {loop, format, kRasterDepthTest | (loop == Loop::Mmx ? kRasterBlend : 0), depthBytes, 1, atEnd});
            rig.ctx->state.colorBuffer.blendSrc = GL_SRC_ALPHA;
            // Moves the 16-bit test values to the top half of a four-byte depth, where the vertex
            // depth puts them too.
            const int y = atEnd ? kRigHeight - 1 : 0, scale = depthBytes == 2 ? 0 : 16;
            const GlColor white = {float(format.max[0]), float(format.max[1]), float(format.max[2]), 255};
            // Eight functions, consecutive from GL_NEVER, each without and with depth writes.
            for (int state = 0; state < 16; ++state) {
                const GLenum function = GL_NEVER + state / 2;
                const bool writes = state & 1;
                rig.ctx->state.depth = {function, writes, 1};
                // The shape packs the direction in bit 0, the margin of 0 to 3 in the next two and
                // the width of 1 to 9 above them. Shape 29 is a leftward row of 4 pixels, 2 away
                // from the border.
                for (int shape = 0; shape < 9 * 4 * 2 && !HasFailure(); ++shape) {
                    const int width = 1 + shape / 8, margin = shape / 2 % 4;
                    const int left = atEnd ? kRigWidth - margin - width : margin;
                    const auto before = [&](int x) {
                        // Stored depths cycle through one below, equal to and one above the
                        // incoming one, in runs of 1 to 5 pixels. Passing and failing pixels
                        // therefore mix differently within a row from shape to shape.
                        return (kIncoming - 1 + (x / (1 + shape % 5) + shape) % 3) << scale;
                    };
                    for (int x = 0; x < kRigWidth; ++x) {
                        rig.color.set(x, y, 0);
                        rig.depth.set(x, y, before(x));
                    }
                    rig.draw(colored(oneRow(left, y, width, shape & 1), white, kIncoming * 65536.0f));
                    // Checks the whole row and not just the pixels drawn, which catches a write
                    // beside the span.
                    for (int x = 0; x < kRigWidth; ++x) {
                        const bool drawn =
                            x >= left && x < left + width && passes(function, kIncoming << scale, before(x));
                        // White sets every bit of a pixel: 0xFFFF for two bytes and 0xFF for one.
                        ASSERT_TRUE(rig.color.get(x, y) == (drawn ? (1u << 8 * format.bytes) - 1 : 0) &&
                                    rig.depth.get(x, y) == (drawn && writes ? kIncoming << scale : before(x)))
                            << "loop " << int(loop) << ", state " << state << ", shape " << shape << ", x " << x;
                    }
                }
            }
        }
    }
}

TEST(SpanLoops, AFullWriteMaskStoresDepthAloneOrNothing) {
    for (Loop loop : {Loop::Integer, Loop::Mmx}) {
        for (bool writes : {false, true}) {
            // The write mask flag stands for a colour buffer that must not be touched, yet smooth
            // shading and dither stay on, so the loop is still asked for colours that it may not
            // store.
            TriangleRig rig({.loop = loop, .flags = kRasterDepthTest | kRasterWriteMask | kSmooth | kRasterDither});
            rig.ctx->state.depth = {GL_ALWAYS, writes, 1};
            const Triangle triangle = colored(triangleAt({0, 0}, {40, 3}, {5, 20}), {31, 63, 31, 255}, 0x12340000);
            rig.draw(triangle);
            forEachPixel([&](int x, int y) {
                ASSERT_EQ(rig.color.get(x, y), 0u);
                const std::optional<bool> covered = covers(triangle, x, y);
                // GL_ALWAYS lets every covered pixel pass, so whether 0x1234 appears depends on
                // the depth mask alone. Everywhere else the buffer must still hold 0.
                ASSERT_TRUE(!covered || rig.depth.get(x, y) == (*covered && writes ? 0x1234u : 0));
            });
        }
    }
}

TEST(SpanLoops, MmxBlendingGivesTheWorkedValues) {
    // Alpha 0 keeps the old pixel and 255 replaces it: 20, 20 and 3 pack to 0xA283. Half of white
    // over black is 15, 31 and 15, or 0x7BEF. The saturate factor is 0 because the format stores
    // no alpha and so counts as opaque. In the last case 16 + 31 and 32 + 63 are clamped to 31 and
    // 63, while blue stays at 16.
    const struct {
        GLenum source, destination;
        GlColor color;
        uint32_t before, after;
    } cases[] = {
        {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, {31, 63, 31, 0}, 0x1234, 0x1234},
        {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, {20, 20, 3, 255}, 0x1234, 0xA283},
        {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, {31, 63, 31, 127.5}, 0, 0x7BEF},
        {GL_SRC_ALPHA_SATURATE, GL_ONE, {31, 63, 31, 255}, 0x1234, 0x1234},
        {GL_SRC_ALPHA, GL_ONE, {31, 63, 0, 255}, 0x8410, 0xFFF0},
    };
    TriangleRig rig({.loop = Loop::Mmx, .flags = kRasterBlend});
    for (const auto& [source, destination, color, before, after] : cases) {
        rig.ctx->state.colorBuffer.blendSrc = source;
        rig.ctx->state.colorBuffer.blendDst = destination;
        rig.color.fill([&](int, int) { return before; });
        rig.draw(colored(triangleAt({0, 0}, {40, 0}, {0, 20}), color));
        EXPECT_EQ(rig.color.get(9, 3), after);
    }
}

// Alpha fades to 0 along an edge through pixel centres, where the lanes' truncated steps overshoot it.
TEST(SpanLoops, AFadeOverBlackStaysDarkToItsLastPixel) {
    TriangleRig rig({.loop = Loop::Mmx, .flags = kRasterBlend | kSmooth});
    rig.ctx->state.colorBuffer.blendSrc = GL_SRC_ALPHA;
    for (int width = 20; width < 47; ++width) {
        // The right edge runs through the centres of column `width`, where alpha is exactly 0 and
        // white must add nothing. A lane that stepped below 0 and wrapped would leave a bright
        // pixel there.
        Triangle triangle = colored(triangleAt({0.25, 0}, {width + 0.5f, 0}, {width + 0.5f, 24}), {31, 63, 31, 0});
        triangle[0].frontColor.a = 255;
        rig.draw(triangle);
        // Earlier, narrower triangles never reached this column, so the buffer needs no clearing
        // between widths.
        for (int y = 0; y < kRigHeight; ++y) ASSERT_EQ(rig.color.get(width, y), 0u) << width << ", " << y;
    }
}

// With the depth test failing here and there, which takes groups through the store subroutine, and makes the largest
// routines there are. Lanes count a colour in units of maximum + 1.
TEST(SpanLoops, MmxBlendingFollowsEveryFactorPair) {
    constexpr GLenum kSources[] = {GL_ZERO,
                                   GL_ONE,
                                   GL_DST_COLOR,
                                   GL_ONE_MINUS_DST_COLOR,
                                   GL_SRC_ALPHA,
                                   GL_DST_ALPHA,
                                   GL_ONE_MINUS_SRC_ALPHA,
                                   GL_ONE_MINUS_DST_ALPHA,
                                   GL_SRC_ALPHA_SATURATE};
    constexpr GLenum kDestinations[] = {GL_ZERO,      GL_ONE,       GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR,
                                        GL_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA};
    std::mt19937 random(2);
    // Scrambles the coordinates into a pixel that can be computed again below, which saves keeping
    // a copy of the buffer.
    const auto background = [](int x, int y) { return (x * 2654435761u + y * 40503u) >> 8 & 0xFFFF; };
    // Two of every eleven pixels in a row, shifted from row to row, so that groups are broken up
    // at varying places.
    const auto isHidden = [](int x, int y) { return (x + 3 * y) % 11 < 2; };
    for (const RigFormat& format : {kRig565, kRig332}) {
        TriangleRig rig({Loop::Mmx, format});
        // Runs through all 72 pairs, the source factor changing every eighth case.
        for (int i = 0; i < 9 * 8; ++i) {
            const GLenum source = rig.ctx->state.colorBuffer.blendSrc = kSources[i / 8];
            const GLenum destination = rig.ctx->state.colorBuffer.blendDst = kDestinations[i % 8];
            // The 16-bit format is smooth except in every fifth case, and the 8-bit format only in
            // those. Dither is off in every third case.
            const bool smooth = (i % 5 != 0) == (format.bytes == 2), dither = i % 3 != 0;
            SCOPED_TRACE(testing::Message()
                         << "format " << format.code << ", factors " << source << ", " << destination);
            rig.setFlags(kRasterBlend | kRasterDepthTest | (smooth ? kSmooth : 0) | (dither ? kRasterDither : 0));
            rig.color.fill(background);
            // A stored 0 lets no pixel through and 0xFFFF lets the triangle through.
            rig.depth.fill([&](int x, int y) { return isHidden(x, y) ? 0 : 0xFFFF; });
            const Triangle triangle = randomTriangle(random, format);
            rig.draw(triangle);

            forEachPixel([&](int x, int y) {
                const std::optional<bool> covered = covers(triangle, x, y);
                // An undecided pixel ends the loop at once. Hidden and uncovered ones must keep
                // their background in each channel.
                for (int c = 0; covered && c < 3; ++c) {
                    const double before = format.channel(background(x, y), c),
                                 after = format.channel(rig.color.get(x, y), c);
                    if (!*covered || isHidden(x, y)) {
                        ASSERT_EQ(after, before) << x << ", " << y;
                        continue;
                    }
                    const auto at = [&](int channel) {
                        return interpolate(triangle, x, y, [&](const GlVertex& v) {
                            return (smooth ? v : triangle[2]).frontColor[channel];
                        });
                    };
                    // Without dither half a level is added, so that cutting the fraction off
                    // rounds to nearest. With dither it is half of a sixteenth, the middle of a
                    // matrix step. `unit` is 32 for a five-bit channel.
                    const double incoming = at(c) + (dither ? 1 / 32.0 : 0.5), unit = format.max[c] + 1;
                    const auto factor = [&](GLenum f) {
                        return blendFactor(f, incoming / unit, before / unit, at(3) / 255);
                    };
                    // The matrix entry is added after blending, to the sum and not to the incoming
                    // colour.
                    const double sum = incoming * factor(source) + before * factor(destination) +
                                       (dither ? kDitherMatrix[y & 3][x & 3] / 16.0 : 0);
                    // The stored level has lost its fraction, so the exact sum lies within half a
                    // level of `after + 0.5`. A sum beyond the range counts as `unit`: 31 + 0.5 is
                    // then compared with 32 and still fits the 0.6.
                    ASSERT_NEAR(after + 0.5, std::min(sum, unit), 0.6) << x << ", " << y;
                }
            });
        }
    }
}

}  // namespace
}  // namespace sarne::test
