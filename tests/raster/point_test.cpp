// Points, aliased and smooth.
#include "tests/raster/canvas.h"

namespace sarne::test {
namespace {

// Size 2 at 10.4 rounds to corner 10 and covers columns 9 and 10, while 10.6 rounds to 11 and
// covers 10 and 11. Size 5 at (0.5, 31.5) reaches columns -2 to 2 and rows 29 to 33, of which the
// canvas keeps 0 to 2 and 29 to 31.
TEST(Point, AnOddSquareIsCentredOnAPixelAndAnEvenOneOnACorner) {
    const Canvas canvas;
    const struct {
        float size;
        Point at;
        PixelSet pixels;
    } cases[] = {
        {1, {10.5, 20.5}, {{10, 20}}},           {1, {10, 20}, {{10, 20}}},
        {2, {10.4, 20.4}, block(9, 10, 19, 20)}, {2, {10.6, 20.6}, block(10, 11, 20, 21)},
        {3, {10.5, 20.5}, block(9, 11, 19, 21)}, {5, {0.5, 31.5}, block(0, 2, 29, 31)},
        {1e30f, {3, 3}, block(0, 31, 0, 31)},
    };
    for (const auto& c : cases) {
        clearAll();
        glPointSize(c.size);
        draw(GL_POINTS, {c.at});
        EXPECT_EQ(canvas.drawn(), c.pixels) << &c - cases;
    }
}

TEST(Point, ASmoothOneScalesAlphaByTheShareOfItsSamplesInTheDisc) {
    const Canvas canvas;
    glEnable(GL_POINT_SMOOTH);
    glColor4ub(255, 255, 255, 160);
    draw(GL_POINTS, {{10.5, 20.5}});
    EXPECT_EQ(canvas.drawn(), (PixelSet{{10, 20}}));
    // Three quarters of the samples count here: 160 * 3 / 4 = 120.
    EXPECT_EQ(canvas.colors().at(10, 20)[3], 120);

    // The coverages of a large one add up to the disc's area, and balance about its centre.
    clearAll();
    glPointSize(9);
    draw(GL_POINTS, {{15.25, 12.75}});
    const Grid<Levels> color = canvas.colors();
    double area = 0, xMoment = 0, yMoment = 0;
    forEachPixel(canvas, [&](int x, int row) {
        // Dividing by the current colour's alpha leaves the coverage alone, from 0 to 1.
        const double coverage = color.at(x, row)[3] / 160.0;
        area += coverage;
        xMoment += coverage * (x + 0.5);
        yMoment += coverage * (row + 0.5);
    });
    EXPECT_NEAR(area, 3.14159 * 4.5 * 4.5, 0.5);
    // The centre lies a quarter pixel from the nearest pixel centre and corner, so snapping to
    // either would miss by 0.25.
    EXPECT_NEAR(xMoment / area, 15.25, 0.02);
    EXPECT_NEAR(yMoment / area, 12.75, 0.02);
}

}  // namespace
}  // namespace sarne::test
