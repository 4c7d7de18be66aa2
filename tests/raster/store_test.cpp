// What happens to a fragment that has passed its tests: dithering, blending, logic operations, masks and ownership.
#include <cmath>

#include "tests/raster/canvas.h"
#include "tests/support/blend_factor.h"

namespace sarne::test {
namespace {

// Draws small patterns with each kind of primitive, reads the buffer back as channel levels and
// compares single pixels with values that the test works out itself. clearTo gives the tests a
// known destination: it divides each level by the canvas's maximum for that channel, so one set of
// levels suits 16 and 32 bits. A clear obeys the colour mask and the scissor box, so the order of
// state changes, clears and draws within a test is part of what it checks.
void clearTo(const Canvas& canvas, const Levels& levels) {
    const auto unit = [&](int c) { return float(levels[c]) / canvas.maxima[c]; };
    glClearColor(unit(0), unit(1), unit(2), unit(3));
    glClear(GL_COLOR_BUFFER_BIT);
}

TEST(Store, DitheringRoundsUpWhereTheMatrixSays) {
    const Canvas canvas(16);
    glEnable(GL_DITHER);
    // Red lies 0.4 above level 10. With thresholds counted in sixteenths, 0.4 + 9/16 stays below
    // the next level and 0.4 + 10/16 passes it, hence the comparison with 10 below. Green and blue
    // sit on whole levels and must not move.
    canvas.setLevels(10.4, 63, 0);
    // A colour mask and a scissor box lead to other stores.
    for (const int variant : {0, 1, 2}) {
        for (const Primitive primitive : kPrimitives) {
            glClear(GL_COLOR_BUFFER_BIT);
            // Blue is both cleared and drawn as 0, so masking it leaves the expected colour the
            // same in every variant.
            if (variant == 1) glColorMask(1, 1, 0, 1);
            if (variant == 2) scissorRows(canvas, 3, 0, 32, 32);
            cover(primitive, 1, 2, 10, 5);
            // The mask and the scissor box must be gone before the next round's clear, which would
            // otherwise leave old pixels behind.
            glColorMask(1, 1, 1, 1);
            glDisable(GL_SCISSOR_TEST);
            const Grid<Levels> color = canvas.colors();
            // The shape starts at column 1, but the scissored variant loses everything left of
            // column 3, so the comparison starts there for all variants.
            for (const auto& [x, row] : block(3, 10, 2, 6)) {
                ASSERT_EQ(color.at(x, row), (Levels{10 + (kDitherMatrix[row % 4][x % 4] >= 10), 63, 0, 255}))
                    << primitive << " " << variant << " at " << x << ", " << row;
            }
        }
    }
}

TEST(Store, EveryLogicOperation) {
    for (const int bits : {16, 32}) {
        const Canvas canvas(bits);
        // Read bit by bit, the two values contain all four pairs of source and destination bits,
        // so no two operations give the same result. Both fit in five bits, the narrowest channel.
        constexpr int s = 0b01100, d = 0b11010;
        // The order is that of the GL constants from GL_CLEAR on, which the loop below counts
        // through. The inverted entries have high bits set and are cut to the channel later: entry
        // 8 gives 1 in five bits, 33 in six and 225 in eight.
        const int results[] = {0,        s & d,    s & ~d, s,      ~s & d, d,      s ^ d,    s | d,
                               ~(s | d), ~(s ^ d), ~d,     s | ~d, ~s,     ~s | d, ~(s & d), ~0};
        clearTo(canvas, {d, d, d, d});
        canvas.setLevels(s, s, s, s);
        glEnable(GL_COLOR_LOGIC_OP);
        for (int op = 0; op < 16; ++op) {
            glLogicOp(GL_CLEAR + op);
            // Each operation has its own row, and each primitive three columns of it, of which the
            // middle one is read back.
            for (int i = 0; i < 3; ++i) cover(kPrimitives[i], 4 * i, op, 3, 1);
        }
        const Grid<Levels> color = canvas.colors();
        for (const auto& [i, op] : block(0, 2, 0, 15)) {
            for (int c = 0; c < (bits == 32 ? 4 : 3); ++c) {
                EXPECT_EQ(color.at(4 * i + 1, op)[c], results[op] & canvas.maxima[c]) << bits << " " << op;
            }
        }
    }
}

using Unit = std::array<double, 4>;

// The saturating factor is 1 for alpha, unlike for the colours. blendFactor is not told the
// channel, so that case is settled here.
double blendFactorOf(GLenum factor, const Unit& s, const Unit& d, int c) {
    return factor == GL_SRC_ALPHA_SATURATE && c == 3 ? 1 : blendFactor(factor, s[c], d[c], s[3], d[3]);
}

TEST(Store, EveryPairOfBlendFactors) {
    for (const int bits : {16, 32}) {
        const Canvas canvas(bits);
        // Red saturates with the larger factors. Without alpha bits the destination's alpha is 1.
        const Levels old = bits == 16 ? Levels{25, 12, 14, 255} : Levels{210, 50, 110, 90};
        const Unit s{0.9, 0.55, 0.15, 0.8};
        Unit d;
        // The destination is taken from the stored levels, not from an ideal colour, so its
        // rounding does not count against the result.
        for (int c = 0; c < 4; ++c) d[c] = double(old[c]) / canvas.maxima[c];
        clearTo(canvas, old);
        glColor4dv(s.data());
        glEnable(GL_BLEND);
        for (const auto& [i, j] : block(0, 8, 0, 7)) {
            glBlendFunc(kSourceFactors[i], kDestinationFactors[j]);
            // A column belongs to a source factor and three successive rows to a destination
            // factor, one for each primitive: row 7 is destination factor 2 drawn by primitive 1.
            for (int k = 0; k < 3; ++k) cover(kPrimitives[k], i, 3 * j + k, 1, 1);
        }
        const Grid<Levels> color = canvas.colors();
        for (const auto& [i, row] : block(0, 8, 0, 23)) {
            for (int c = 0; c < (bits == 32 ? 4 : 3); ++c) {
                const double sum = s[c] * blendFactorOf(kSourceFactors[i], s, d, c) +
                                   d[c] * blendFactorOf(kDestinationFactors[row / 3], s, d, c);
                // The sum is clamped before scaling: red with GL_ONE twice in 32 bits is 0.9 +
                // 210/255, or 1.72, and must store 255. The tolerance allows rounding to the
                // nearest level and hardly more.
                ASSERT_NEAR(color.at(i, row)[c], std::min(sum, 1.0) * canvas.maxima[c], 0.501)
                    << bits << ": " << i << ", " << row;
            }
        }
    }
}

TEST(Store, AMaskedChannelSurvivesDrawingAndClearing) {
    for (const int bits : {16, 32}) {
        const Canvas canvas(bits);
        clearTo(canvas, {21, 1, 1, 255});
        glColorMask(false, true, true, true);
        glEnable(GL_BLEND);  // which a clear ignores
        // If the clear did blend, these factors would turn green and blue to 0 instead of 6 and 7.
        glBlendFunc(GL_ZERO, GL_ZERO);
        clearTo(canvas, {5, 6, 7, 255});
        glDisable(GL_BLEND);
        canvas.setLevels(9, 10, 11);
        for (int i = 0; i < 3; ++i) cover(kPrimitives[i], 0, i, 8, 1);
        const Grid<Levels> color = canvas.colors();
        for (int row = 0; row < 3; ++row) EXPECT_EQ(color.at(4, row), (Levels{21, 10, 11, 255})) << bits;
        // Row 3 is not drawn on, so it still shows what the masked clear left.
        EXPECT_EQ(color.at(4, 3), (Levels{21, 6, 7, 255})) << bits;
    }
}

TEST(Store, PixelsUnderAnotherWindowAreNeitherWrittenNorRead) {
    const Canvas canvas(16);
    const RECT area = canvas.screenArea();
    host::createWindow(area.left + 8, area.top + 4, 8, 4);
    const PixelSet covered = block(8, 15, 4, 7);
    // As a 5-6-5 pixel this has a red of 2, so it differs from both expected screen values and
    // from the 0 that reading a covered pixel must give.
    constexpr uint32_t kOtherWindow = 0x1234;
    glDrawBuffer(GL_FRONT);
    const auto expectOnlyVisiblePixels = [&](uint32_t value) {
        glFinish();
        for (const auto& [x, row] : block(0, 23, 0, 11)) {
            ASSERT_EQ(canvas.shownPixel(x, row), covered.contains({x, row}) ? kOtherWindow : value) << x << ", " << row;
        }
    };
    for (const Primitive primitive : kPrimitives) {
        // The whole screen is refilled, so that white left by one primitive cannot pass for the
        // work of the next.
        host::fillScreen(kOtherWindow);
        cover(primitive, 0, 0, 24, 12);
        expectOnlyVisiblePixels(0xFFFF);
    }
    glColorMask(false, true, true, true);
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear to black spares only red, so white becomes 0xF800.
    expectOnlyVisiblePixels(0xF800);

    // Reading minds other windows only in the front buffer, and the scissor box in neither.
    glDrawBuffer(GL_BACK);
    glColorMask(true, true, true, true);
    drawRect(0, 0, 32, 32);
    glDrawBuffer(GL_FRONT);
    scissorRows(canvas, 0, 0, 2, 2);
    EXPECT_EQ(canvas.drawn(), block(0, 31, 0, 31));
    glReadBuffer(GL_FRONT);
    const Grid<Levels> front = canvas.colors();
    EXPECT_EQ(front.at(20, 10)[0], 31);
    EXPECT_EQ(front.at(10, 5)[0], 0);
}

TEST(Store, DrawingIntoBothBuffersBlendsEachAgainstItsOwnContents) {
    const Canvas canvas;
    clearTo(canvas, {0, 100, 0, 0});
    glDrawBuffer(GL_FRONT);
    clearTo(canvas, {0, 0, 50, 0});
    glDrawBuffer(GL_FRONT_AND_BACK);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4ub(10, 10, 10, 0);
    PixelSet expected;
    for (int i = 0; i < 6; ++i) {
        // The second pass over the primitives runs under a scissor box from column 2, which is why
        // its expected rows begin there.
        if (i == 3) scissorRows(canvas, 2, 0, 32, 32);
        cover(kPrimitives[i % 3], 0, i, 8, 1);
        expected.merge(block(i < 3 ? 0 : 2, 7, i, i));
    }
    glLineWidth(3);
    glEnable(GL_LINE_STIPPLE);
    // The pattern draws the first four pixels, columns 0 to 3, of which the scissor box leaves 2
    // and 3. A width of 3 spreads them over rows 9 to 11.
    glLineStipple(1, 0x000F);
    draw(GL_LINES, {{0.5, 10.5}, {8.5, 10.5}});
    expected.merge(block(2, 3, 9, 11));

    const Grid<Levels> back = canvas.colors();
    glReadBuffer(GL_FRONT);
    const Grid<Levels> front = canvas.colors();
    forEachPixel(canvas, [&](int x, int row) {
        const int added = expected.contains({x, row}) ? 10 : 0;
        ASSERT_EQ(back.at(x, row), (Levels{added, 100 + added, added, 0})) << x << ", " << row;
        ASSERT_EQ(front.at(x, row), (Levels{added, added, 50 + added, 0})) << x << ", " << row;
    });
}

}  // namespace
}  // namespace sarne::test
