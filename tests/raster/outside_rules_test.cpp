// Rasterisation and the fragment operations, held on every road to the rules that any application may count on.
#include <cmath>
#include <random>

#include "tests/raster/canvas.h"
#include "tests/support/blend_factor.h"
#include "tests/support/random_run.h"

namespace sarne::test {
namespace {

struct RoadCase {
    Road road;
    int displayBits;
    bool compiledSetup = true;  // the fast path sets triangles up with generated code, or else with its own C++

    std::string name() const { return roadName(road) + std::to_string(displayBits) + (compiledSetup ? "" : "Setup"); }
};

constexpr RoadCase kRoads[] = {{Road::Chip, 16},  {Road::Chip, 32},    {Road::Generic, 16}, {Road::Generic, 32},
                               {Road::Chain, 16}, {Road::Integer, 16}, {Road::Mmx, 16},     {Road::Chain, 16, false}};

WindowConfig configure(const RoadCase& c) {
    if (!c.compiledSetup) setenv("__GL_GENERIC_SETUP", "1", true);
    return {.width = 64, .height = 64, .displayBits = c.displayBits};
}

class OutsideRules : public testing::TestWithParam<RoadCase> {
protected:
    const Canvas canvas{configure(GetParam()), GetParam().road};

    // Adds one level of red for each fragment.
    void countHits() const {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        canvas.setLevels(1, 0, 0, 0);
    }
    Grid<int> hits() const {
        const Grid<Levels> colors = canvas.colors();
        Grid<int> grid{colors.width, colors.height, {}};
        for (const Levels& color : colors.values) grid.values.push_back(color[0]);
        return grid;
    }
};

// A fan around a point inside a box, with steps along the edge from a 256th of a pixel to many pixels, and repeated
// corners that make empty triangles: each pixel whose centre is inside is drawn once.
TEST_P(OutsideRules, AFanOfSliversDrawsEachPixelOnce) {
    countHits();
    std::mt19937 random = seededEngine(5);
    for (const Point centre : {Point{30.3, 27.7}, {32.5, 32.5}, {4.5, 59.5}}) {
        clearAll();
        std::vector<Point> edge;
        const Point corners[] = {{4.25, 4.25}, {59.75, 4.25}, {59.75, 59.75}, {4.25, 59.75}};
        for (int side = 0; side < 4; ++side) {
            const Point a = corners[side], b = corners[(side + 1) % 4];
            for (double t = 0; t < 1;) {
                edge.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
                if (random() % 5 == 0) edge.push_back(edge.back());
                t += random() % 3 == 0 ? (1 + random() % 4) / 256.0 / 55.5 : (1 + random() % 700) / 100.0 / 55.5;
            }
        }
        edge.push_back(edge.front());
        glBegin(GL_TRIANGLE_FAN);
        vertex(centre);
        for (const Point& p : edge) vertex(p);
        glEnd();
        const Grid<int> count = hits();
        forEachPixel(canvas, [&](int x, int row) {
            const bool inside = x >= 4 && x <= 59 && row >= 4 && row <= 59;
            ASSERT_EQ(count.at(x, row), inside ? 1 : 0) << x << ", " << row << " around " << centre.x;
        });
    }
}

// Every corner of this mesh lies on a pixel's centre, and its rows are cut at random into triangles of every shape.
TEST_P(OutsideRules, AMeshWithCornersOnPixelCentresDrawsEachPixelOnce) {
    countHits();
    std::mt19937 random = seededEngine(6);
    for (int round = 0; round < 4; ++round) {
        clearAll();
        Point mesh[8][8];
        for (int j = 0; j < 8; ++j) {
            for (int i = 0; i < 8; ++i) {
                const bool rim = i == 0 || i == 7 || j == 0 || j == 7;
                const double wobble[2] = {rim ? 0.0 : double(int(random() % 5) - 2),
                                          rim ? 0.0 : double(int(random() % 5) - 2)};
                mesh[j][i] = {4.5 + 8 * i + wobble[0], 4.5 + 8 * j + wobble[1]};
            }
        }
        glBegin(GL_TRIANGLES);
        for (int j = 0; j < 7; ++j) {
            for (int i = 0; i < 7; ++i) {
                const Point &a = mesh[j][i], &b = mesh[j][i + 1], &c = mesh[j + 1][i + 1], &d = mesh[j + 1][i];
                for (const Point& p : random() % 2 ? std::array{a, b, c, a, c, d} : std::array{a, b, d, b, c, d})
                    vertex(p);
            }
        }
        glEnd();
        const Grid<int> count = hits();
        // The outline runs through the centres of its outer pixels, which a road may count inside or outside.
        forEachPixel(canvas, [&](int x, int row) {
            const bool inside = x > 4 && x < 60 && row > 4 && row < 60;
            const bool outline = !inside && x >= 4 && x <= 60 && row >= 4 && row <= 60;
            ASSERT_TRUE(outline ? count.at(x, row) <= 1 : count.at(x, row) == int(inside))
                << x << ", " << row << " in round " << round << ": " << count.at(x, row);
        });
    }
}

// Two triangles far larger than the window meet on a diagonal through it.
TEST_P(OutsideRules, HugeTrianglesSharingAnEdgeDrawEachPixelOnce) {
    countHits();
    for (const double reach : {1e3, 1e5, 1e7}) {
        clearAll();
        draw(GL_TRIANGLES, {{-reach, -reach * 0.9},
                            {reach, reach * 1.1},
                            {-reach, reach},
                            {-reach, -reach * 0.9},
                            {reach, -reach},
                            {reach, reach * 1.1}});
        const Grid<int> count = hits();
        forEachPixel(canvas,
                     [&](int x, int row) { ASSERT_EQ(count.at(x, row), 1) << x << ", " << row << " " << reach; });
    }
}

// A block of 8 x 8 pixels for each case, eight to a row; its middle pixel is read.
constexpr int kCellsPerRow = 8;
void fillCell(int cell, double z = 0.5) {
    const int x = cell % kCellsPerRow * 8, row = cell / kCellsPerRow * 8;
    drawRect(x + 1, row + 1, x + 7, row + 7, z);
}
Pixel middleOf(int cell) { return {cell % kCellsPerRow * 8 + 4, cell / kCellsPerRow * 8 + 4}; }

TEST_P(OutsideRules, EveryBlendFactorFollowsItsFormula) {
    const Levels& max = canvas.maxima;
    const bool hasAlpha = getInteger(GL_ALPHA_BITS) > 0;
    const double source[] = {0.7, 0.3, 0.55, 0.6};
    // The chip multiplies bytes by bytes and keeps the high one, which can lose more than a level at 8 bits.
    const double tolerance = GetParam().road == Road::Chip && GetParam().displayBits == 32 ? 2.01 : 1.01;
    for (const double destinationAlpha : {0.25, 0.75}) {
        clearAll();
        glDisable(GL_BLEND);
        glColor4d(0.2, 0.65, 0.8, destinationAlpha);
        for (int cell = 0; cell < 64; ++cell) fillCell(cell);
        const Grid<Levels> before = canvas.colors();
        glEnable(GL_BLEND);
        glColor4dv(source);
        int cell = 0;
        for (const GLenum s : kSourceFactors) {
            for (const GLenum d : kDestinationFactors) {
                if (cell == 64) break;
                glBlendFunc(s, d);
                fillCell(cell++);
            }
        }
        const Grid<Levels> after = canvas.colors();
        cell = 0;
        for (const GLenum s : kSourceFactors) {
            for (const GLenum d : kDestinationFactors) {
                if (cell == 64) break;
                const auto [x, row] = middleOf(cell++);
                const Levels& stored = before.at(x, row);
                const double da = hasAlpha ? double(stored[3]) / max[3] : 1;
                for (int c = 0; c < (hasAlpha ? 4 : 3); ++c) {
                    const double dst = double(stored[c]) / max[c];
                    const bool saturatedAlpha = s == GL_SRC_ALPHA_SATURATE && c == 3;
                    const double sf = saturatedAlpha ? 1 : blendFactor(s, source[c], dst, source[3], da);
                    const double df = blendFactor(d, source[c], dst, source[3], da);
                    const double exact = std::clamp(source[c] * sf + dst * df, 0.0, 1.0) * max[c];
                    EXPECT_NEAR(after.at(x, row)[c], exact, tolerance)
                        << std::hex << s << " " << d << std::dec << " channel " << c << " under " << destinationAlpha;
                }
            }
        }
    }
}

// Every operation on source and destination levels whose bits differ in every way.
TEST_P(OutsideRules, EveryLogicOpWorksOnTheStoredBits) {
    const Levels& max = canvas.maxima;
    const Levels source{max[0] * 5 / 8, max[1] * 3 / 8, max[2], 0}, destination{max[0] * 3 / 8, max[1], max[2] / 3, 0};
    clearAll();
    canvas.setLevels(destination[0], destination[1], destination[2]);
    for (int cell = 0; cell < 16; ++cell) fillCell(cell);
    glEnable(GL_COLOR_LOGIC_OP);
    canvas.setLevels(source[0], source[1], source[2]);
    for (int op = 0; op < 16; ++op) {
        glLogicOp(GL_CLEAR + op);
        fillCell(op);
    }
    const Grid<Levels> after = canvas.colors();
    for (int op = 0; op < 16; ++op) {
        const auto [x, row] = middleOf(op);
        for (int c = 0; c < 3; ++c) {
            const unsigned s = source[c], d = destination[c];
            const unsigned results[16] = {0,        s & d,    s & ~d, s,      ~s & d, d,      s ^ d,    s | d,
                                          ~(s | d), ~(s ^ d), ~d,     s | ~d, ~s,     ~s | d, ~(s & d), ~0u};
            EXPECT_EQ(after.at(x, row)[c], int(results[op] & max[c])) << "op " << op << " channel " << c;
        }
    }
}

// The colour of the vertex that OpenGL names for each primitive, and none of the others.
TEST_P(OutsideRules, FlatShadingTakesTheProvokingVertexOfEachPrimitive) {
    const Levels& max = canvas.maxima;
    glShadeModel(GL_FLAT);
    const auto colorOf = [&](int i) { return Levels{(i * 5 + 3) % (max[0] + 1), (i * 11 + 7) % (max[1] + 1), i, 255}; };
    const auto drawStrip = [&](GLenum mode, std::initializer_list<Point> points) {
        clearAll();
        glBegin(mode);
        int i = 1;
        for (const Point& p : points) {
            const Levels level = colorOf(i++);
            canvas.setLevels(level[0], level[1], level[2]);
            vertex(p);
        }
        glEnd();
        return canvas.colors();
    };
    const struct {
        GLenum mode;
        std::vector<std::pair<Pixel, int>> samples;  // a pixel and the vertex, from 1, whose colour it has
    } cases[] = {
        {GL_POINTS, {{{10, 10}, 1}, {{20, 10}, 2}}},
        {GL_LINES, {{{12, 10}, 2}, {{12, 20}, 4}}},
        {GL_LINE_STRIP, {{{12, 10}, 2}, {{30, 15}, 3}, {{12, 20}, 4}}},
        {GL_LINE_LOOP, {{{12, 10}, 2}, {{30, 15}, 3}, {{12, 20}, 4}, {{4, 15}, 1}}},
        {GL_TRIANGLES, {{{8, 12}, 3}, {{40, 12}, 6}}},
        {GL_TRIANGLE_STRIP, {{{12, 20}, 3}, {{22, 8}, 4}, {{32, 20}, 5}}},
        {GL_TRIANGLE_FAN, {{{30, 10}, 3}, {{30, 40}, 4}}},
        {GL_QUADS, {{{10, 10}, 4}, {{40, 40}, 8}}},
        {GL_QUAD_STRIP, {{{10, 10}, 4}, {{30, 10}, 6}}},
        {GL_POLYGON, {{{20, 20}, 1}}},
    };
    for (const auto& c : cases) {
        Grid<Levels> colors{0, 0, {}};
        switch (c.mode) {
        case GL_POINTS: colors = drawStrip(c.mode, {{10.5, 10.5}, {20.5, 10.5}}); break;
        case GL_LINES: colors = drawStrip(c.mode, {{4, 10.5}, {30, 10.5}, {4, 20.5}, {30, 20.5}}); break;
        case GL_LINE_STRIP:
        case GL_LINE_LOOP: colors = drawStrip(c.mode, {{4, 10.5}, {30.5, 10.5}, {30.5, 20.5}, {4, 20.5}}); break;
        case GL_TRIANGLES: colors = drawStrip(c.mode, {{4, 4}, {24, 4}, {4, 24}, {36, 4}, {56, 4}, {36, 24}}); break;
        case GL_TRIANGLE_STRIP: colors = drawStrip(c.mode, {{2, 24}, {12, 4}, {22, 24}, {32, 4}, {42, 24}}); break;
        case GL_TRIANGLE_FAN: colors = drawStrip(c.mode, {{2, 2}, {60, 2}, {60, 60}, {2, 60}}); break;
        case GL_QUADS:
            colors = drawStrip(c.mode, {{2, 2}, {20, 2}, {20, 20}, {2, 20}, {30, 30}, {50, 30}, {50, 50}, {30, 50}});
            break;
        case GL_QUAD_STRIP: colors = drawStrip(c.mode, {{2, 2}, {2, 20}, {20, 2}, {20, 20}, {40, 2}, {40, 20}}); break;
        default: colors = drawStrip(c.mode, {{2, 2}, {40, 2}, {50, 30}, {20, 50}, {2, 30}}); break;
        }
        for (const auto& [pixel, provoking] : c.samples) {
            EXPECT_EQ(colors.at(pixel.first, pixel.second), colorOf(provoking))
                << "mode " << c.mode << " at " << pixel.first << ", " << pixel.second;
        }
    }
}

bool compares(GLenum func, double incoming, double reference) {
    const bool less = incoming<reference, equal = incoming == reference, greater = incoming> reference;
    return std::array{false, less, equal, less || equal, greater, !equal, !less, true}[func - GL_NEVER];
}

TEST_P(OutsideRules, TheAlphaTestComparesWithTheClampedReference) {
    // Reference and alpha. An alpha that equals a reference between two levels may be rounded either way.
    const std::pair<double, double> kCases[] = {{-0.5, 0},   {-0.5, 0.25}, {1.5, 1}, {1.5, 0.75},
                                                {0.5, 0.75}, {0.5, 0.25},  {1, 1},   {0, 0}};
    glEnable(GL_ALPHA_TEST);
    for (int func = 0; func < 8; ++func) {
        for (int i = 0; i < 8; ++i) {
            glAlphaFunc(GL_NEVER + func, kCases[i].first);
            glColor4d(1, 1, 1, kCases[i].second);
            fillCell(func * 8 + i);
        }
    }
    const PixelSet drawn = canvas.drawn();
    for (int func = 0; func < 8; ++func) {
        for (int i = 0; i < 8; ++i) {
            const auto [reference, alpha] = kCases[i];
            EXPECT_EQ(drawn.count(middleOf(func * 8 + i)),
                      compares(GL_NEVER + func, alpha, std::clamp(reference, 0.0, 1.0)))
                << "function " << func << " reference " << reference << " alpha " << alpha;
        }
    }
}

// Multipass drawing: a second pass over the same triangles with GL_EQUAL finds every pixel of the first, even where
// blending or a texture sends it down another road.
TEST_P(OutsideRules, ASecondPassWithAnEqualDepthTestFindsEveryPixel) {
    glEnable(GL_DEPTH_TEST);
    std::mt19937 random = seededEngine(9);
    std::vector<Point> points;
    for (int i = 0; i < 5 * 3; ++i) {
        points.push_back(
            {double(random() % 1000) / 999 * 64, double(random() % 1000) / 999 * 64, double(random() % 1000) / 999});
    }
    const auto drawScene = [&] {
        glBegin(GL_TRIANGLES);
        for (const Point& p : points) vertex(p);
        glEnd();
    };
    for (const int secondPass : {0, 1, 2}) {
        clearAll();
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glDepthFunc(GL_LESS);
        glDepthMask(true);
        glColor3f(1, 0, 0);
        drawScene();
        const PixelSet first = canvas.drawn();
        glDepthFunc(GL_EQUAL);
        glDepthMask(false);
        glColor3f(0, 1, 0);
        if (secondPass == 1) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
        } else if (secondPass == 2) {
            useTexture({{0, 255, 0, 255}});
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glTexCoord2f(0.5f, 0.5f);
        }
        drawScene();
        const Grid<Levels> colors = canvas.colors();
        int missed = 0;
        for (const auto& [x, row] : first) missed += colors.at(x, row)[1] == 0;
        EXPECT_EQ(missed, 0) << "second pass " << secondPass << " of " << first.size();
    }
}

// Depth at the near and far planes of a 16-bit buffer, through the whole range and a part of it.
TEST_P(OutsideRules, DepthAtTheNearAndFarPlanesReachesTheBuffersEnds) {
    glEnable(GL_DEPTH_TEST);
    const struct {
        double nearValue, farValue;
        GLenum func;
        bool farDrawn;
    } cases[] = {{0, 1, GL_LESS, false}, {0, 1, GL_LEQUAL, true}, {0.25, 0.75, GL_LESS, true}, {1, 0, GL_LEQUAL, true}};
    for (const auto& c : cases) {
        glDepthRange(0, 1);
        clearAll();
        glDepthRange(c.nearValue, c.farValue);
        glDepthFunc(c.func);
        glColor3f(1, 1, 1);
        // In raster coordinates z is the depth that the range maps from [0, 1].
        drawRect(2, 2, 30, 30, 0);
        drawRect(34, 2, 62, 30, 1);
        const Grid<int> depth = canvas.depths();
        const PixelSet drawn = canvas.drawn();
        EXPECT_NEAR(depth.at(16, 16), 65535 * c.nearValue, 1) << c.nearValue << " " << c.farValue;
        EXPECT_EQ(drawn.count({48, 16}), c.farDrawn) << c.nearValue << " " << c.farValue;
        if (c.farDrawn) {
            EXPECT_NEAR(depth.at(48, 16), 65535 * c.farValue, 1) << c.nearValue << " " << c.farValue;
        }
    }
}

// One unit is two levels of a 16-bit buffer; the factor scales the steeper of the depth's slopes. Each road is held
// to the depths that it draws without the offset, which it may take from vertices snapped to its own grid.
TEST_P(OutsideRules, PolygonOffsetAddsTheSameOnEveryRoad) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    const auto drawSlope = [] {
        clearAll();
        // The depth rises by 1/256 of the range for each column, and by half that for each row.
        draw(GL_QUADS, {{0, 0, 0.25}, {64, 0, 0.5}, {64, 64, 0.625}, {0, 64, 0.375}});
    };
    drawSlope();
    const Grid<int> plain = canvas.depths();
    glEnable(GL_POLYGON_OFFSET_FILL);
    const struct { float factor, units; } cases[] = {{0, 5}, {2, 0}, {-1.5, -3}, {1, 1}};
    for (const auto& c : cases) {
        glPolygonOffset(c.factor, c.units);
        drawSlope();
        const Grid<int> depth = canvas.depths();
        const double offset = c.factor * 65535.0 / 256 + 2.0 * c.units;
        for (const auto& [x, row] : block(2, 61, 2, 61)) {
            ASSERT_NEAR(depth.at(x, row) - plain.at(x, row), offset, 1.5)
                << c.factor << " " << c.units << " at " << x << ", " << row;
        }
    }
}

// A point is drawn when its centre lies in the window, also at its very edge, and a wide one is cut there. An odd
// square is centred on the pixel, an even one on the nearest corner.
TEST_P(OutsideRules, PointsAtTheWindowsEdgeAreDrawnWhileTheirCentreIsInside) {
    const struct {
        Point centre;
        float size;
        PixelSet pixels;
    } cases[] = {
        {{0.5, 0.5}, 1, {{0, 0}}},
        {{63.5, 63.5}, 1, {{63, 63}}},
        {{0.01, 30.5}, 1, {{0, 30}}},
        {{63.99, 30.5}, 1, {{63, 30}}},
        {{-0.01, 30.5}, 1, {}},
        {{30.5, 64.01}, 1, {}},
        {{0.5, 20.5}, 5, block(0, 2, 18, 22)},
        {{63.7, 63.7}, 4, block(62, 63, 62, 63)},
        {{10.3, 40.8}, 2, block(9, 10, 40, 41)},
        {{20.5, 40.5}, 3, block(19, 21, 39, 41)},
        {{-0.5, 20.5}, 5, {}},
    };
    for (const auto& c : cases) {
        clearAll();
        glPointSize(c.size);
        glColor3f(1, 1, 1);
        draw(GL_POINTS, {c.centre});
        EXPECT_EQ(canvas.drawn(), c.pixels) << c.centre.x << ", " << c.centre.y << " size " << c.size;
    }
}

// A thin line takes each pixel whose diamond it leaves: from one centre to another it takes the first and not the
// last, in every direction; a loop closes.
TEST_P(OutsideRules, ThinLinesLeaveTheirLastPixelOutAndALoopCloses) {
    glColor3f(1, 1, 1);
    const struct {
        Point from, to;
    } cases[] = {{{10.5, 30.5}, {20.5, 30.5}}, {{20.5, 30.5}, {10.5, 30.5}}, {{30.5, 10.5}, {30.5, 20.5}},
                 {{30.5, 20.5}, {30.5, 10.5}}, {{10.5, 10.5}, {20.5, 20.5}}, {{20.5, 20.5}, {10.5, 10.5}},
                 {{40.5, 20.5}, {50.5, 10.5}}, {{50.5, 10.5}, {40.5, 20.5}}};
    for (const auto& c : cases) {
        clearAll();
        draw(GL_LINES, {c.from, c.to});
        PixelSet expected;
        const int steps = int(std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y)));
        for (int i = 0; i < steps; ++i) {
            expected.insert(
                {int(c.from.x + (c.to.x - c.from.x) * i / steps), int(c.from.y + (c.to.y - c.from.y) * i / steps)});
        }
        EXPECT_EQ(canvas.drawn(), expected) << c.from.x << ", " << c.from.y << " to " << c.to.x << ", " << c.to.y;
    }
    clearAll();
    draw(GL_LINE_LOOP, {{4.5, 4.5}, {40.5, 4.5}, {40.5, 30.5}, {4.5, 30.5}});
    PixelSet outline = block(4, 40, 4, 4);
    outline.merge(block(4, 4, 4, 30));
    outline.merge(block(40, 40, 4, 30));
    outline.merge(block(4, 40, 30, 30));
    EXPECT_EQ(canvas.drawn(), outline);
}

// A user plane is fixed in eye space by the model-view matrix of its glClipPlane; the depth range's planes cut a
// polygon that leaves it.
TEST_P(OutsideRules, PolygonsAreCutByUserPlanesInEyeSpaceAndByTheNearAndFarPlanes) {
    glColor3f(1, 1, 1);
    glMatrixMode(GL_MODELVIEW);
    glTranslated(10, 0, 0);
    const GLdouble rightOf20[] = {1, 0, 0, -20};
    glClipPlane(GL_CLIP_PLANE0, rightOf20);
    glLoadIdentity();
    glEnable(GL_CLIP_PLANE0);
    drawRect(0, 0, 64, 64);
    EXPECT_EQ(canvas.drawn(), block(30, 63, 0, 63));
    glDisable(GL_CLIP_PLANE0);

    // From depth -0.5 at the left to 1.5 at the right; only the middle half lies between the planes.
    clearAll();
    draw(GL_QUADS, {{0, 8, -0.5}, {64, 8, 1.5}, {64, 24, 1.5}, {0, 24, -0.5}});
    EXPECT_EQ(canvas.drawn(), block(16, 47, 8, 23));
}

// The viewport's odd size and offset and the scissor box, for drawing and for clearing, in window rows bottom-up.
TEST_P(OutsideRules, OddViewportsAndScissorBoxesHoldExactly) {
    glViewport(3, 5, 37, 21);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glColor3f(1, 1, 1);
    glRectf(0, 0, 1, 1);
    EXPECT_EQ(canvas.drawn(), block(3, 39, 63 - 25, 63 - 5));

    glDisable(GL_SCISSOR_TEST);
    clearAll();
    glEnable(GL_SCISSOR_TEST);
    glScissor(7, 2, 19, 33);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(canvas.drawn(), block(7, 25, 63 - 34, 63 - 2));
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glRectf(0, 0, 1, 1);
    EXPECT_EQ(canvas.drawn(), block(7, 25, 63 - 25, 63 - 5));
}

// Fog by each formula, at eye distances that are the object depths here, over a colour and over a texture.
TEST_P(OutsideRules, FogFollowsEachFormulaAlsoOverATexture) {
    const Levels& max = canvas.maxima;
    const GLfloat fogColor[] = {0, 0, 1, 1};
    glFogfv(GL_FOG_COLOR, fogColor);
    glEnable(GL_FOG);
    const struct {
        GLenum mode;
        float start, end, density;
        double z, factor;
    } cases[] = {
        {GL_LINEAR, 0.25f, 0.75f, 1, 0.5, 0.5}, {GL_LINEAR, 0.25f, 0.75f, 1, 0.125, 1},
        {GL_LINEAR, 0.25f, 0.75f, 1, 0.875, 0}, {GL_LINEAR, 0.5f, 0.5f, 1, 0.75, 0},
        {GL_EXP, 0, 1, 2, 0.5, std::exp(-1.0)}, {GL_EXP2, 0, 1, 2, 0.25, std::exp(-0.25)},
        {GL_EXP, 0, 1, 0.5, 1, std::exp(-0.5)},
    };
    for (const bool textured : {false, true}) {
        clearAll();
        if (textured) {
            useTexture({{0, 255, 0, 255}});
            glTexCoord2f(0.5f, 0.5f);
        }
        glColor3f(1, 0, 0);
        int cell = 0;
        for (const auto& c : cases) {
            glFogi(GL_FOG_MODE, c.mode);
            glFogf(GL_FOG_START, c.start);
            glFogf(GL_FOG_END, c.end);
            glFogf(GL_FOG_DENSITY, c.density);
            fillCell(cell++, c.z);
        }
        glDisable(GL_TEXTURE_2D);
        const Grid<Levels> colors = canvas.colors();
        cell = 0;
        for (const auto& c : cases) {
            const auto [x, row] = middleOf(cell++);
            const Levels& got = colors.at(x, row);
            const int lit = textured ? 1 : 0;
            EXPECT_NEAR(got[lit], c.factor * max[lit], 1.01) << c.mode << " at " << c.z << " textured " << textured;
            EXPECT_NEAR(got[2], (1 - c.factor) * max[2], 1.01) << c.mode << " at " << c.z << " textured " << textured;
        }
    }
}

// Each environment mode with each base format, as OpenGL 1.1's table of texture functions has it, from the texel
// as the texture stores it.
TEST_P(OutsideRules, EveryTextureFunctionFollowsItsTable) {
    const Levels& max = canvas.maxima;
    const bool hasAlpha = getInteger(GL_ALPHA_BITS) > 0;
    const double f[] = {0.8, 0.4, 0.2, 0.6}, env[] = {0.1, 0.9, 0.5, 0.3};
    const GLubyte texel[] = {68, 136, 255, 102};  // the first one or two also for the smaller formats
    const struct {
        GLenum base, format;
        int components;
    } formats[] = {{GL_ALPHA, GL_ALPHA, 1},
                   {GL_LUMINANCE, GL_LUMINANCE, 1},
                   {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, 2},
                   {GL_INTENSITY, GL_LUMINANCE, 1},
                   {GL_RGB, GL_RGB, 3},
                   {GL_RGBA, GL_RGBA, 4}};
    const GLenum modes[] = {GL_REPLACE, GL_MODULATE, GL_DECAL, GL_BLEND};

    // The colour or alpha that the table gives. `t` is the stored texel as glGetTexImage gives it in RGBA.
    const auto expected = [&](GLenum base, GLenum mode, const double(&t)[4], int c) {
        const bool alpha = c == 3;
        double ct = t[c], at = t[3];
        bool hasColor = true, hasTexAlpha = true;
        switch (base) {
        case GL_ALPHA: hasColor = false; break;
        case GL_LUMINANCE: ct = t[0], hasTexAlpha = false; break;
        case GL_LUMINANCE_ALPHA: ct = t[0]; break;
        case GL_INTENSITY: ct = at = t[0]; break;
        case GL_RGB: hasTexAlpha = false; break;
        default: break;
        }
        if (!(alpha ? hasTexAlpha : hasColor)) return f[c];
        const double value = alpha ? at : ct;
        switch (mode) {
        case GL_REPLACE: return value;
        case GL_MODULATE: return f[c] * value;
        case GL_DECAL: return alpha ? f[3] : base == GL_RGB ? ct : f[c] * (1 - at) + ct * at;
        default: return alpha && base != GL_INTENSITY ? f[3] * at : f[c] * (1 - value) + env[c] * value;
        }
    };

    const GLfloat envColor[] = {float(env[0]), float(env[1]), float(env[2]), float(env[3])};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, envColor);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glEnable(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glColor4dv(f);
    glTexCoord2f(0.5f, 0.5f);
    struct Drawn {
        GLenum base, mode;
        double value[4];
    };
    std::vector<Drawn> drawn;
    for (const auto& [base, format, components] : formats) {
        std::vector<GLubyte> texels;
        for (int i = 0; i < 4; ++i) texels.insert(texels.end(), texel, texel + components);
        glTexImage2D(GL_TEXTURE_2D, 0, base, 2, 2, 0, format, GL_UNSIGNED_BYTE, texels.data());
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << base;
        GLubyte stored[4 * 4];
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, stored);
        double t[4];
        for (int c = 0; c < 4; ++c) t[c] = stored[c] / 255.0;
        for (const GLenum mode : modes) {
            // Decal is defined for colour textures only.
            if (mode == GL_DECAL && components < 3) continue;
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
            fillCell(int(drawn.size()));
            Drawn d{base, mode, {}};
            for (int c = 0; c < 4; ++c) d.value[c] = expected(base, mode, t, c);
            drawn.push_back(d);
        }
    }
    const Grid<Levels> colors = canvas.colors();
    for (size_t cell = 0; cell < drawn.size(); ++cell) {
        const auto [x, row] = middleOf(int(cell));
        for (int c = 0; c < (hasAlpha ? 4 : 3); ++c) {
            EXPECT_NEAR(colors.at(x, row)[c], drawn[cell].value[c] * max[c], 1.51)
                << std::hex << drawn[cell].base << " " << drawn[cell].mode << std::dec << " channel " << c;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, OutsideRules, testing::ValuesIn(kRoads),
                         [](const auto& info) { return info.param.name(); });

}  // namespace
}  // namespace sarne::test
