// Lines: the diamond rule, width, stipple and clipping.
#include <cmath>
#include <random>

#include "tests/raster/canvas.h"
#include "tests/support/random_run.h"

namespace sarne::test {
namespace {

TEST(Line, TakesItsFirstPixelButNotItsLast) {
    const Canvas canvas;
    const struct {
        Point from, to;
        PixelSet pixels;
    } cases[] = {
        {{10.5, 3.5}, {20.5, 3.5}, block(10, 19, 3, 3)},
        {{20.5, 3.5}, {10.5, 3.5}, block(11, 20, 3, 3)},
        {{3.5, 9.5}, {3.5, 4.5}, block(3, 3, 5, 9)},
        {{10.5, 10.5}, {14.5, 14.5}, {{10, 10}, {11, 11}, {12, 12}, {13, 13}}},
        {{14.5, 10.5}, {10.5, 14.5}, {{14, 10}, {13, 11}, {12, 12}, {11, 13}}},
        {{10.9, 3.7}, {14.9, 3.7}, block(11, 14, 3, 3)},  // both ends have just left their diamonds
        {{10.7, 3.7}, {14.7, 3.7}, block(10, 13, 3, 3)},  // and have not
        {{5.5, 5.5}, {5.5, 5.5}, {}},
    };
    for (const auto& c : cases) {
        clearAll();
        draw(GL_LINES, {c.from, c.to});
        EXPECT_EQ(canvas.drawn(), c.pixels) << &c - cases;
    }
}

// Through the direct 16-bit stores, which walk the surface by addresses, as do the depth and stencil stages.
TEST(Line, FollowsItsEquationInEveryDirectionAndWidthAcrossTheScissorBox) {
    const Canvas canvas(16, 64);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    std::mt19937 random = seededEngine(4);
    const auto centre = [&] { return random() % 60 + 2.5; };
    for (int round = 0; round < 30; ++round) {
        Point from{centre(), centre(), 0.125}, to{centre(), centre(), 0.875};
        const double dx = to.x - from.x, dy = to.y - from.y, steps = std::max(std::abs(dx), std::abs(dy));
        const bool yMajor = std::abs(dy) >= std::abs(dx);
        // A small shift keeps the line off the boundaries between its rows.
        for (Point* end : {&from, &to}) (yMajor ? end->x : end->y) += 0x1p-8;
        const int width = 1 + round % 3 * 2;
        const PixelSet box = round % 2 ? block(15, 44, 20, 49) : block(0, 63, 0, 63);
        clearAll();
        if (round % 2) scissorRows(canvas, 15, 20, 30, 30);
        glLineWidth(width);
        draw(GL_LINES, {from, to});
        glDisable(GL_SCISSOR_TEST);

        const Grid<int> depth = canvas.depths(), stencil = canvas.stencils();
        const PixelSet drawn = canvas.drawn();
        PixelSet expected;
        for (int i = 0; i < steps; ++i) {
            const double x = from.x + dx * i / steps, y = from.y + dy * i / steps;
            for (int k = -width / 2; k <= width / 2; ++k) {
                const Pixel p{std::floor(x) + (yMajor ? k : 0), std::floor(y) + (yMajor ? 0 : k)};
                if (!box.contains(p)) continue;
                expected.insert(p);
                // The step is rounded down to a whole level and made good every 32 pixels.
                EXPECT_NEAR(depth.at(p.first, p.second), 65535 * (0.125 + 0.75 * i / steps), 1.01 + i % 32) << round;
                EXPECT_EQ(stencil.at(p.first, p.second), 1) << round;
            }
        }
        ASSERT_EQ(drawn, expected) << round;
    }
}

TEST(Line, TheStippleRunsOnAlongAStripAndRestartsForEachIndependentLine) {
    const Canvas canvas({.width = 128, .height = 16, .displayBits = 16});
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(3, 0x00FF);
    glLineWidth(3);
    const auto runs = [](std::initializer_list<std::pair<int, int>> columns) {
        PixelSet pixels;
        for (const auto& [first, last] : columns) pixels.merge(block(first, last, 4, 6));
        return pixels;
    };
    draw(GL_LINE_STRIP, {{0.5, 5.5}, {30.5, 5.5}, {100.5, 5.5}});
    EXPECT_EQ(canvas.drawn(), runs({{0, 23}, {48, 71}, {96, 99}}));
    clearAll();
    draw(GL_LINES, {{0.5, 5.5}, {30.5, 5.5}, {30.5, 5.5}, {100.5, 5.5}});
    EXPECT_EQ(canvas.drawn(), runs({{0, 23}, {30, 53}, {78, 99}}));
}

TEST(Line, AnOvershootAtTheLastPixelIsClampedNotWrapped) {
    for (const int bits : {16, 32}) {
        const Canvas canvas(bits);
        // Twelve pixels for a length of 10.65, so the last one is 3 % beyond the second vertex's colour.
        glBegin(GL_LINES);
        glColor3f(1, 0, 0);
        vertex({10.95, 3.5});
        glColor3f(0, 0, 1);
        vertex({21.6, 3.95});
        glEnd();
        EXPECT_EQ(canvas.colors().at(21, 3), (Levels{0, 0, canvas.maxima[2], 255}));
    }
}

TEST(Line, DepthExtrapolatedOrSteppedBelowZeroSaturates) {
    const Canvas canvas;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    draw(GL_LINES, {{2.9, 3.5, 0}, {20.5, 3.5, 1}, {0.5, 6.5, 3.0 / 65535}, {30.5, 6.5, 0}});
    const Grid<int> depth = canvas.depths();
    EXPECT_EQ(depth.at(2, 3), 0);
    for (int x = 0; x < 30; ++x) EXPECT_LE(depth.at(x, 6), 3) << x;
}

TEST(Line, ClippingKeepsColoursAndTextureCoordinatesInPlace) {
    const Canvas canvas;
    const GLdouble rightOfColumn4[] = {1, 0, 0, -4.5};
    glClipPlane(GL_CLIP_PLANE2, rightOfColumn4);
    glEnable(GL_CLIP_PLANE2);
    // The first end is cut by the user plane. The second is cut twice, by the right and then by the far plane.
    const auto drawLine = [](double row, double farW) {
        glBegin(GL_LINES);
        glColor3ub(0, 255, 0);
        glTexCoord1f(0);
        vertex({0.5, row, 0.5});
        glColor3ub(240, 255, 0);
        glTexCoord1f(2);
        glVertex4d(60.5 * farW, row * farW, 1.5 * farW, farW);
        glEnd();
    };
    drawLine(2.5, 1);
    glShadeModel(GL_FLAT);
    drawLine(4.5, 1);
    const Grid<Levels> color = canvas.colors();
    PixelSet expected = block(4, 29, 2, 2);
    expected.merge(block(4, 29, 4, 4));
    EXPECT_EQ(canvas.drawn(), expected);
    for (int x = 4; x < 30; ++x) {
        EXPECT_NEAR(color.at(x, 2)[0], 4 * x, 1) << x;
        EXPECT_EQ(color.at(x, 4)[0], 240) << x;
    }

    // With the second end three times as far away, s = 1/4 lies three tenths of the way there, in column 18.
    useTexture({{0, 0, 255, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}});
    drawLine(8.5, 3);
    const Grid<Levels> textured = canvas.colors();
    for (int x = 5; x < 29; ++x) {
        if (x != 18) {
            EXPECT_EQ(textured.at(x, 8)[0], x < 18 ? 0 : 255) << x;
        }
    }
}

// Without the vertex cache, the clip test is what completes the ends of an independent line.
TEST(Line, UnclippedEndsAreLitWithTheirEyeSpaceNormals) {
    setenv("__GL_VCACHE", "0", true);
    const Canvas canvas;
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glScalef(1, 1, -1);
    glNormal3f(0, 0, -1);
    for (const GLenum shading : {GL_SMOOTH, GL_FLAT}) {
        clearAll();
        glShadeModel(shading);
        draw(GL_LINES, {{2.5, 3.5, -0.5}, {12.5, 3.5, -0.5}});
        // The default material facing the light: 0.8 diffuse and 0.04 ambient.
        EXPECT_EQ(canvas.colors().at(3, 3)[0], 214) << shading;
    }
}

TEST(Line, TheLongestLineAndTheWidestStayInBounds) {
    host::setDisplayMode({.width = 2048, .height = 64, .bitsPerPixel = 32});
    const Canvas canvas({.width = 2048, .height = 8, .x = 0, .y = 0, .displayBits = 32});
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0xFFFE);
    draw(GL_LINES, {{0, 3.5}, {2048, 3.4}});
    EXPECT_EQ(canvas.drawn().size(), 2048u - 128);

    glDisable(GL_LINE_STIPPLE);
    clearAll();
    glLineWidth(1e30f);
    draw(GL_LINES, {{2.5, 3.5}, {6.5, 4.5}});
    EXPECT_EQ(canvas.drawn(), block(2, 5, 0, 7));
}

}  // namespace
}  // namespace sarne::test
