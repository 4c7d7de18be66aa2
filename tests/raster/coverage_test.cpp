// Antialiased triangles. With an alpha of 192 and additive blending, a pixel's alpha counts its covered samples.
#include <random>

#include "tests/raster/canvas.h"
#include "tests/support/random_run.h"

namespace sarne::test {
namespace {

constexpr int kFullAlpha = 192;

class SmoothTriangle : public testing::Test {
protected:
    SmoothTriangle() {
        glEnable(GL_POLYGON_SMOOTH);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glColor4ub(0, 0, 0, kFullAlpha);
    }

    const Canvas canvas;
};

// The samples of a pixel that lie strictly inside, and those that lie inside or on an edge.
std::pair<int, int> samplesInside(const std::array<Point, 3>& t, int x, int row, int perRow) {
    int strictly = 0, loosely = 0;
    for (int i = 0; i < perRow * perRow; ++i) {
        const double sx = x + (i % perRow + 0.5) / perRow, sy = row + (i / perRow + 0.5) / perRow;
        int positive = 0, negative = 0;
        for (int e = 0; e < 3; ++e) {
            const Point &a = t[e], &b = t[(e + 1) % 3];
            const double side = (b.x - a.x) * (sy - a.y) - (b.y - a.y) * (sx - a.x);
            positive += side > 0;
            negative += side < 0;
        }
        strictly += positive == 3 || negative == 3;
        loosely += positive == 0 || negative == 0;
    }
    return {strictly, loosely};
}

TEST_F(SmoothTriangle, EveryCoveredPixelGetsItsShareOfSamplesOnce) {
    std::vector<std::array<Point, 3>> triangles = {
        {{{2, 3.75}, {29, 3.75}, {15, 9.25}}},        // reaches into a row at each end but not to its centre
        {{{1, 5.625}, {30, 5.875}, {14, 6.25}}},      // crosses no row's centre at all
        {{{1, 1}, {30.5, 29}, {30.625, 29.25}}},      // a sliver with gaps between its samples
        {{{0.5, 10.25}, {31, 12.125}, {0.5, 14.5}}},  // shallow edges
    };
    std::mt19937 random = seededEngine(5);
    const auto eighths = [&] { return (1 + random() % 250) / 8.0; };
    while (triangles.size() < 12) {
        triangles.push_back({{{eighths(), eighths()}, {eighths(), eighths()}, {eighths(), eighths()}}});
    }

    for (const int perRow : {4, 8}) {
        glHint(GL_POLYGON_SMOOTH_HINT, perRow == 8 ? GL_NICEST : GL_FASTEST);
        const int alphaPerSample = kFullAlpha / (perRow * perRow);
        for (const auto& t : triangles) {
            clearAll();
            // Less than an eighth of a pixel is lost in snapping.
            draw(GL_TRIANGLES, {{t[0].x + 0.1, t[0].y}, {t[1].x, t[1].y + 0.1}, t[2]});
            const Grid<Levels> color = canvas.colors();
            forEachPixel(canvas, [&](int x, int row) {
                const auto [least, most] = samplesInside(t, x, row, perRow);
                const int alpha = color.at(x, row)[3];
                ASSERT_TRUE(alpha % alphaPerSample == 0 && alpha >= least * alphaPerSample &&
                            alpha <= most * alphaPerSample)
                    << "triangle " << &t - triangles.data() << " has " << alpha << " at " << x << ", " << row;
            });
        }
    }
}

TEST_F(SmoothTriangle, SamplesOnASharedEdgeCountOnce) {
    // The horizontal, vertical and diagonal spokes all run exactly through samples.
    const double c = 16.375;
    draw(GL_TRIANGLE_FAN, {{c, c}, {2, c}, {2, 2}, {c, 2}, {30, 2}, {30, c}, {30, 30}, {c, 30}, {2, 30}, {2, c}});
    const Grid<Levels> color = canvas.colors();
    for (const auto& [x, row] : block(2, 29, 2, 29)) ASSERT_EQ(color.at(x, row)[3], kFullAlpha) << x << ", " << row;
}

TEST_F(SmoothTriangle, FringeAndInteriorLieOnOnePlaneWithOneOffset) {
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0, 2000);
    glBegin(GL_TRIANGLES);
    for (const Point& p : {Point{2.25, 1.5}, {30, 12.75}, {9, 29.25}}) {
        glColor4d(p.x / 32, 1, 0, 1);
        vertex({p.x, p.y, p.x / 64});
    }
    glEnd();
    const Grid<Levels> color = canvas.colors();
    const Grid<int> depth = canvas.depths();
    int fringe = 0;
    for (const auto& [x, row] : canvas.drawn()) {
        // The fringe is shaded in the middle of its covered samples, up to 3/8 of a pixel from the centre.
        const bool whole = color.at(x, row)[3] == 255;
        const double slack = whole ? 0 : 0.375;
        fringe += !whole;
        ASSERT_NEAR(color.at(x, row)[0], (x + 0.5) * 255 / 32, 0.51 + slack * 255 / 32) << x << ", " << row;
        ASSERT_NEAR(depth.at(x, row), (x + 0.5) * 65535 / 64 + 4000, 1.01 + slack * 65535 / 64) << x << ", " << row;
    }
    EXPECT_GT(fringe, 60);
}

}  // namespace
}  // namespace sarne::test
