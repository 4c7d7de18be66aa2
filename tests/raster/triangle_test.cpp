// Which pixels a triangle takes, and what values they get.
#include <cmath>
#include <random>

#include "tests/raster/canvas.h"
#include "tests/support/random_run.h"

namespace sarne::test {
namespace {

using Triangle = std::array<Point, 3>;

// The barycentric weights of a pixel's centre.
std::array<double, 3> weightsAt(const Triangle& t, int x, int row) {
    // Twice the signed area. The sign depends on the winding, but it cancels in the divisions
    // below, so a point outside has a negative weight whichever way the triangle turns. A triangle
    // without area would divide by zero.
    const auto area = [](Point a, Point b, Point c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    const Point p{x + 0.5, row + 0.5};
    const double whole = area(t[0], t[1], t[2]);
    return {area(p, t[1], t[2]) / whole, area(t[0], p, t[2]) / whole, area(t[0], t[1], p) / whole};
}

TEST(Triangle, CentresOnRightAndBottomEdgesAreDrawnAndOnLeftAndTopOnesAreNot) {
    const Canvas canvas;
    // All four edges run through pixel centres, so the size of the result shows how ties are
    // settled: 4 by 4 pixels, where taking both sides would give 5 by 5 and taking neither 3 by 3.
    drawRect(10.5, 10.5, 14.5, 14.5);
    EXPECT_EQ(canvas.drawn(), block(11, 14, 11, 14));
}

TEST(Triangle, AJitteredMeshDrawsEveryPixelOnce) {
    const Canvas canvas(32, 64);
    glEnable(GL_STENCIL_TEST);
    // Whatever the outcome of the tests, the stencil goes up by one, so it counts how often a
    // pixel was hit.
    glStencilOp(GL_INCR, GL_INCR, GL_INCR);
    std::mt19937 random = seededEngine(1);
    // Half-pixel steps put many centres exactly on an edge; the fine steps give every kind of slope. The extra
    // quarter row keeps the coarse mesh's vertices off the centres, where edges that meet can cross by rounding.
    for (const int stepsPerPixel : {2, 256}) {
        clearAll();
        Point mesh[9][9];
        for (int j = 0; j < 9; ++j) {
            for (int i = 0; i < 9; ++i) {
                // The jitter stays below 3 while the grid's spacing is 7. Neighbours thus remain
                // more than 4 apart along the grid and less than 3 across it, so no triangle of
                // the mesh folds over.
                const auto jitter = [&] { return double(random() % (3 * stepsPerPixel)) / stepsPerPixel; };
                mesh[j][i] = {2 + 7 * i + jitter(), 2.25 + 7 * j + jitter()};
            }
        }
        for (int j = 0; j < 8; ++j) {
            glBegin(GL_TRIANGLE_STRIP);
            // Odd and even vertices alternate between two rows of the mesh, so 18 vertices use
            // nine columns and make 16 triangles.
            for (int i = 0; i < 18; ++i) vertex(mesh[j + i % 2][i / 2]);
            glEnd();
        }
        const Grid<int> counts = canvas.stencils();
        // The outermost vertices can lie as far in as column 5 on the left and 58 on the right.
        // Only pixels inside these limits are covered for certain. A count of 0 would be a gap
        // between triangles, and 2 an overlap.
        for (const auto& [x, row] : block(5, 57, 5, 57)) ASSERT_EQ(counts.at(x, row), 1) << x << ", " << row;
    }
}

// The change of a value across the triangle for one pixel in x and in y.
std::array<double, 2> slopeOf(const Triangle& t, double a, double b, double c) {
    // Solves the plane through the three values, with the first corner as origin. For corners
    // (0,0), (4,0), (0,2) and values 0, 8, 6 the area term is 8, and the slopes are 16/8 = 2 in x
    // and 24/8 = 3 in y.
    const double x1 = t[1].x - t[0].x, y1 = t[1].y - t[0].y, x2 = t[2].x - t[0].x, y2 = t[2].y - t[0].y;
    const double area = x1 * y2 - x2 * y1;
    return {((b - a) * y2 - (c - a) * y1) / area, (x1 * (c - a) - x2 * (b - a)) / area};
}

constexpr double kPositionPrecision = 1.0 / 4096;  // of a pixel

TEST(Triangle, ColourAndDepthFollowTheirPlanesInsideAScissorBox) {
    const Canvas canvas(32, 64);
    glEnable(GL_DEPTH_TEST);
    std::mt19937 random = seededEngine(2);
    const auto pick = [&](int range, int steps) { return double(random() % (range * steps)) / steps; };
    int checked = 0;
    for (int round = 0; round < 24; ++round) {
        // The scissor box of the round before must be off here, or the clear would leave that
        // round's pixels outside the box.
        glDisable(GL_SCISSOR_TEST);
        clearAll();
        const bool scissored = round % 2;
        if (scissored) scissorRows(canvas, 21, 13, 25, 30);
        Triangle t;
        Levels colors[3];
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < 3; ++i) {
            for (int& level : colors[i]) level = random() % 256;
            glColor4ub(colors[i][0], colors[i][1], colors[i][2], colors[i][3]);
            vertex(t[i] = {pick(63, 64), pick(63, 64), pick(1, 64)});
        }
        glEnd();

        const Grid<Levels> color = canvas.colors();
        const Grid<int> depth = canvas.depths();
        // The corners are scaled to 16-bit depth steps first, so the slope is in steps per pixel,
        // the unit in which the tolerance is given.
        const std::array<double, 2> depthSlope = slopeOf(t, 65535 * t[0].z, 65535 * t[1].z, 65535 * t[2].z);
        forEachPixel(canvas, [&](int x, int row) {
            const auto w = weightsAt(t, x, row);
            const double margin = std::min({w[0], w[1], w[2]});
            // A pixel whose smallest weight is within a thousandth of zero lies so near an edge
            // that rounding may decide either way. Inside the scissor box such pixels are left
            // unchecked; outside it nothing may be drawn at all.
            if (margin < -1e-3 || (scissored && !(x >= 21 && x < 46 && row >= 13 && row < 43))) {
                ASSERT_TRUE(color.at(x, row) == Levels{} && depth.at(x, row) == 65535) << x << ", " << row;
            } else if (margin > 1e-3) {
                ++checked;
                // The set-up works in single precision, so where depth changes steeply, as across a thin triangle, the
                // plane is off by what a position a few thousandths of a pixel away would give.
                const double steepness = std::abs(depthSlope[0]) + std::abs(depthSlope[1]);
                // A stored depth stands for the whole step above it, so its middle is compared:
                // 100.7 stored as 100 counts as 100.5. Slopes of 1000 steps in both x and y would
                // widen the tolerance by 2000/4096, about 0.49.
                ASSERT_NEAR(depth.at(x, row) + 0.5, 65535 * (w[0] * t[0].z + w[1] * t[1].z + w[2] * t[2].z),
                            0.6 + steepness * kPositionPrecision);
                for (int c = 0; c < 4; ++c) {
                    ASSERT_NEAR(color.at(x, row)[c], w[0] * colors[0][c] + w[1] * colors[1][c] + w[2] * colors[2][c],
                                0.51);
                }
            }
        });
    }
    // Random triangles can be tiny or fall outside the scissor box. This makes sure that enough
    // inner pixels were really compared.
    EXPECT_GT(checked, 1500);
}

// The depth runs through its whole range in a quarter of a pixel, so a step is larger than 32 bits.
TEST(Triangle, DepthOnAnEdgeAtALimitDoesNotWrap) {
    const Canvas canvas;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    // The right edge, at depth 0, runs through the centres of column 4, and centres on a right
    // edge are drawn. From 65535 to 0 in a quarter pixel is a slope of 262140 steps per pixel, so
    // the slightest overshoot on this edge would pass below zero.
    draw(GL_QUADS, {{4.25, 1, 1}, {4.5, 1, 0}, {4.5, 30, 0}, {4.25, 30, 1}});
    // The same limit on a slanted edge: it descends one row per column through the centres from
    // (8.5, 1.5) on, with depth 0 along its whole length.
    draw(GL_TRIANGLES, {{8.5, 1.5, 0}, {29.5, 22.5, 0}, {8.5, 30.25, 0.7}});
    const Grid<int> depth = canvas.depths();
    for (int row = 1; row < 30; ++row) EXPECT_EQ(depth.at(4, row), 0) << row;
    for (int i = 1; i < 21; ++i) EXPECT_EQ(depth.at(8 + i, 1 + i), 0) << i;
}

TEST(Triangle, TextureCoordinatesAreInterpolatedInPerspective) {
    const Canvas canvas;
    useTexture({{255, 0, 0, 255}, {0, 255, 0, 255}});
    // The right end is three times as far away, so s = 1/2 lies three quarters of the way there.
    const auto end = [](double s, double row) {
        // Multiplying x and y by w cancels the division, so the ends stay at columns 0 and 32
        // while w goes from 1 to 3. The change at s = 1/2 then falls at column 24; plain linear
        // interpolation would put it at 16.
        const double w = 1 + 2 * s;
        glTexCoord1d(s);
        glVertex4d(32 * s * w, row * w, 0.5 * w, w);
    };
    glBegin(GL_QUADS);
    end(0, 2), end(1, 2), end(1, 6), end(0, 6);
    glEnd();
    glBegin(GL_LINES);
    end(0, 10.5), end(1, 10.5);
    glEnd();
    const Grid<Levels> color = canvas.colors();
    for (const int row : {2, 5, 10}) {
        for (int x = 1; x < 31; ++x) EXPECT_EQ(color.at(x, row)[1], x < 24 ? 0 : 255) << x << ", " << row;
    }
}

TEST(Triangle, TheStippleIsAnchoredToTheWindowsBottomLeftCorner) {
    const Canvas canvas({.width = 128, .height = 40, .displayBits = 32});
    std::mt19937 random = seededEngine(3);
    GLubyte pattern[32][4];
    // The engine goes in by reference. A copy would start from the same state each time and give
    // every row the same four bytes.
    for (auto& bytes : pattern) std::generate_n(bytes, 4, std::ref(random));
    // One row without any pixel is an edge case of its own. It shows up at window rows 0 and 32.
    std::fill_n(pattern[7], 4, 0);
    glPolygonStipple(pattern[0]);
    glEnable(GL_POLYGON_STIPPLE);
    // The scissor box makes the stage work under a mask, and hides more than a whole word of it.
    for (const int left : {3, 45}) {
        clearAll();
        scissorRows(canvas, left, 0, 128, 40);
        drawRect(3, 0, 120, 40);
        // The box must not limit the clear at the start of the next round.
        glDisable(GL_SCISSOR_TEST);
        PixelSet expected;
        for (const auto& [x, row] : block(left, 119, 0, 39)) {
            // Pattern rows count from the window's bottom, and the highest bit of each byte is
            // leftmost. Pixel (45, 30) takes row 9 of the pattern, byte 13 / 8 = 1 and bit 0x80 >>
            // 5.
            if (pattern[(39 - row) % 32][x % 32 / 8] & 0x80 >> x % 8) expected.insert({x, row});
        }
        EXPECT_EQ(canvas.drawn(), expected);
    }
}

TEST(Triangle, FacingDecidesCullingAndTheSideThatIsLit) {
    const Canvas canvas;
    const GLfloat red[] = {1, 0, 0, 1}, green[] = {0, 1, 0, 1}, black[] = {0, 0, 0, 1};
    glEnable(GL_LIGHTING);
    // With no ambient light and no light source enabled, only the emission remains, so the colour
    // names the side that was lit.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glMaterialfv(GL_FRONT, GL_EMISSION, red);
    glMaterialfv(GL_BACK, GL_EMISSION, green);
    constexpr Levels kFront{255, 0, 0, 255}, kBack{0, 255, 0, 255}, kNone{};
    const struct {
        GLenum frontFace, cull;
        Levels anticlockwise, clockwise;
    } cases[] = {{GL_CCW, GL_NONE, kFront, kBack},
                 {GL_CW, GL_NONE, kBack, kFront},
                 {GL_CCW, GL_BACK, kFront, kNone},
                 {GL_CW, GL_FRONT, kBack, kNone},
                 {GL_CCW, GL_FRONT_AND_BACK, kNone, kNone}};
    for (const GLenum shading : {GL_FLAT, GL_SMOOTH}) {
        for (const auto& c : cases) {
            clearAll();
            glShadeModel(shading);
            glFrontFace(c.frontFace);
            (c.cull ? glEnable : glDisable)(GL_CULL_FACE);
            // GL_NONE is not a value that glCullFace accepts, so cases without culling pass the
            // default.
            glCullFace(c.cull ? c.cull : GL_BACK);
            // With rows running downwards, the first triangle turns anticlockwise on the screen
            // and the second clockwise.
            draw(GL_TRIANGLES, {{1, 1}, {1, 9}, {9, 1}, {11, 1}, {19, 1}, {11, 9}});
            const Grid<Levels> color = canvas.colors();
            EXPECT_EQ(color.at(2, 2), c.anticlockwise) << shading << " " << &c - cases;
            EXPECT_EQ(color.at(12, 2), c.clockwise) << shading << " " << &c - cases;
        }
    }
}

TEST(Triangle, EdgeFlagsSuppressEdgesAndCorners) {
    const Canvas canvas;
    const auto drawWithoutSecondEdge = [] {
        clearAll();
        glBegin(GL_TRIANGLES);
        for (const Point& p : {Point{2.5, 2.5}, {8.5, 2.5}, {2.5, 8.5}}) {
            // Only the second vertex gets a false flag, which belongs to the edge that starts
            // there, the slanted one. In point mode the same flag drops the corner itself.
            glEdgeFlag(p.x < 8);
            vertex(p);
        }
        glEnd();
    };
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    drawWithoutSecondEdge();
    EXPECT_EQ(canvas.drawn(), (PixelSet{{2, 2}, {2, 8}}));

    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    drawWithoutSecondEdge();
    // A line leaves out its last pixel, so the top edge ends at column 7. The left edge runs
    // upwards and stops at row 3, because the corner already belongs to the top edge.
    PixelSet edges = block(2, 7, 2, 2);
    edges.merge(block(2, 2, 3, 8));
    EXPECT_EQ(canvas.drawn(), edges);

    // Without area there is still an outline.
    clearAll();
    // The edge flag is still true from the last vertex drawn above, so all three edges count here.
    draw(GL_TRIANGLES, {{2.5, 5.5}, {6.5, 5.5}, {9.5, 5.5}});
    EXPECT_EQ(canvas.drawn(), block(2, 9, 5, 5));
}

TEST(Triangle, NothingEscapesFromAViewportFarAwayOrAVertexThatIsNoNumber) {
    const Canvas canvas;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    const auto drawEveryKind = [](double x) {
        for (const GLenum mode : {GL_POINTS, GL_LINE_LOOP, GL_TRIANGLES}) draw(mode, {{x, 1}, {x + 20, 3}, {x, 20}});
    };
    for (const bool smooth : {false, true}) {
        for (const GLenum cap : {GL_POLYGON_SMOOTH, GL_POINT_SMOOTH}) (smooth ? glEnable : glDisable)(cap);
        // The offsets go from moderately far to the ends of the integer range. INT_MAX - 32 is the
        // largest at which the viewport's right end still fits in an int.
        for (const int offset : {-6144, -7000, 100000, INT_MAX - 32, INT_MIN}) {
            glViewport(offset, offset / 2, 32, 32);
            drawEveryKind(1);
        }
        glViewport(0, 0, 32, 32);
        // The viewport is back on the window here, so the coordinate alone has to stop the
        // drawing. Adding 20 to NaN gives NaN again, so all three vertices are affected.
        drawEveryKind(NAN);
    }
    // Nothing is cleared between the attempts, so one look at the end finds a stray pixel from any
    // of them.
    EXPECT_EQ(canvas.drawn(), PixelSet{});
    EXPECT_TRUE(host::videoMemoryGuardsIntact());
}

}  // namespace
}  // namespace sarne::test
