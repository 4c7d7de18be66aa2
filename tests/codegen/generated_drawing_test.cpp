// Generated code as an application meets it: the same pictures as the generic rasteriser's, and never a routine that
// has outlived its state.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/support/gl_window.h"
#include "tests/support/random_run.h"

namespace sarne::test {
namespace {

constexpr int kSide = 48;
constexpr WindowConfig kWindow{.width = kSide, .height = kSide};
// 255 / 31 is about 8.2, rounded up so that a difference of one step stays within the tolerance.
constexpr int kColorStep = 9;  // one step of five bits, of 255

// The vertex routines are generated only for processors without 3DNow!.
void allowVertexRoutines() { setenv("__GL_FORCE_K3D", "0", true); }

void clear() {
    glClearColor(0.2, 0.4, 0.6, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// The arrays go straight to `glColor4fv` and `glVertex3fv`, so their lengths must stay at four and
// three.
struct Corner {
    float color[4];
    float position[3];
};
// In pixels, and well under half a grid step (1/32, about 0.031), so rounding to sixteenths
// recovers the grid point.
constexpr float kOffGrid = 0.002f;

// Each lies at a depth of its own, and just past the sixteenth-pixel grid that only the fast path snaps to, so that
// only pixels whose centres lie on an edge of the grid are decided by rounding.
std::vector<Corner> randomTriangles() {
    // Every call must give the same corners, because `withoutEdgeCentres` generates them again to
    // find the edges of triangles that were drawn elsewhere.
    std::mt19937 random = seededEngine(7);
    const auto unit = [&] { return random() % 64 / 63.0f; };
    // From 1/16 to 47 15/16, so that no corner touches the border of the window.
    const auto onGrid = [&] { return (1 + random() % (16 * kSide - 1)) / 16.0f; };
    std::vector<Corner> corners;
    for (int i = 0; i < 10; ++i) {
        for (int corner = 0; corner < 3; ++corner) {
            Corner c{{unit(), unit(), unit(), unit()}, {}};
            c.position[0] = onGrid() + kOffGrid, c.position[1] = onGrid() - kOffGrid;
            // Multiplying by 7 modulo 10 visits each of the ten depth slabs once, out of order, so
            // the depth test has something to reject. The random part fills at most half a slab,
            // which keeps the triangles from intersecting: triangle 1 lies between 0.2 and 0.25.
            c.position[2] = (i * 7 % 10 + unit() / 2) / 10 - 0.5f;
            corners.push_back(c);
        }
    }
    return corners;
}

void drawRandomTriangles() {
    glBegin(GL_TRIANGLES);
    for (const Corner& corner : randomTriangles()) {
        glColor4fv(corner.color);
        glVertex3fv(corner.position);
    }
    glEnd();
}

// Where a centre lies no further from an edge on the grid than the corners lie off it, the fast path and the generic
// rasteriser may decide either way. Such a picture takes the expected pixel there.
Image withoutEdgeCentres(Image actual, const Image& expected) {
    const std::vector<Corner> corners = randomTriangles();
    const auto onGrid = [](float value) { return std::round(value * 16) / 16; };
    for (size_t t = 0; t < corners.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
            const float* a = corners[t + e].position;
            const float* b = corners[t + (e + 1) % 3].position;
            // Takes the offset back out, so the edge is the one that runs between grid points.
            const double ax = onGrid(a[0]), ay = onGrid(a[1]), dx = onGrid(b[0]) - ax, dy = onGrid(b[1]) - ay;
            const double length = std::hypot(dx, dy);
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    // The position of the centre's projection on the edge, 0 at a and 1 at b. If
                    // both corners fall on one grid point this is 0/0, and since comparisons with
                    // NaN are false no pixel is replaced.
                    const double along = ((x + 0.5 - ax) * dx + (y + 0.5 - ay) * dy) / (length * length);
                    const double across = std::abs((x + 0.5 - ax) * dy - (y + 0.5 - ay) * dx) / length;
                    // A corner is off by 0.002 in both x and y, so by about 0.0028 in distance,
                    // and the limit of 0.004 covers that.
                    if (along >= 0 && along <= 1 && across <= 2 * kOffGrid) actual.window(x, y) = expected.window(x, y);
                }
            }
        }
    }
    return actual;
}

std::vector<Image> drawStates(Road road) {
    // The changes accumulate, so their order matters: picture 3, for instance, is flat, depth
    // tested and without dither. As a picture is drawn after each, every change but the first also
    // meets routines generated for the state before it.
    const std::function<void()> changes[] = {
        [] {},
        [] { glEnable(GL_DEPTH_TEST); },
        [] { glDisable(GL_DITHER); },
        [] { glShadeModel(GL_FLAT); },
        [] { glDisable(GL_DEPTH_TEST); },
        [] { glEnable(GL_DITHER); },
        [] { glEnable(GL_FOG); },
        [] { glDisable(GL_FOG), glShadeModel(GL_SMOOTH), glEnable(GL_STENCIL_TEST), glEnable(GL_DEPTH_TEST); },
        [] { glDisable(GL_STENCIL_TEST), glEnable(GL_BLEND), glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); },
    };
    allowVertexRoutines();
    GlWindow window(road, kWindow);
    window.usePixelCoordinates();
    std::vector<Image> pictures;
    for (const auto& change : changes) {
        change();
        clear();
        drawRandomTriangles();
        pictures.push_back(window.read());
    }
    return pictures;
}

TEST(GeneratedDrawing, EveryLoopAgreesWithTheGenericRasteriser) {
    const auto expected = drawAllInChild([] { return drawStates(Road::Generic); });
    for (Road road : {Road::Chain, Road::Integer, Road::Mmx}) {
        const auto actual = drawAllInChild([road] { return drawStates(road); });
        for (size_t i = 0; i < expected.size(); ++i) {
            // Only the last state blends. It is allowed three steps, 27 of 255, and the others
            // one.
            const int steps = i + 1 == expected.size() ? 3 : 1;  // layers of blending add their errors
            // `at` throws if a road returned fewer pictures than the generic one, where plain
            // indexing would read past the end.
            EXPECT_TRUE(picturesMatch(withoutEdgeCentres(actual.at(i), expected[i]), expected[i], {steps * kColorStep}))
                << roadName(road) << " " << i;
        }
    }
}

// The far edges of the largest viewport lie beyond what the set-up can decode from a float's bits.
TEST(GeneratedDrawing, CoordinatesAtTheLimitsAreDrawnAndUndefinedOnesAreNot) {
    allowVertexRoutines();
    GlWindow window(Road::Mmx, kWindow);
    glDisable(GL_DITHER);
    // With this viewport the rectangle runs from 0 to 2048 in both directions, so the window sees
    // only its corner, and every pixel of it must be filled.
    glViewport(0, 0, 2048, 2048);
    glRectf(-1, -1, 1, 1);
    const Image white = window.read();
    for (const Rgba& pixel : white.pixels) ASSERT_EQ(colorDistance(pixel, {255, 255, 255, 255}), 0);

    glViewport(0, 0, kSide, kSide);
    glColor3f(1, 0, 0);
    glBegin(GL_TRIANGLES);
    glVertex2f(-1, -1);
    glVertex2f(1, -0.5);
    // With all four coordinates 0 the vertex satisfies -w <= x <= w and is not clipped away, so
    // the division 0/0 reaches the window coordinates. The triangle must then leave no red behind.
    glVertex4f(0, 0, 0, 0);
    glEnd();
    EXPECT_TRUE(picturesMatch(window.read(), white));
}

// Dividing by such a w leaves a depth just below or just above 0, and rounded steps add to that.
TEST(GeneratedDrawing, DepthsOnTheNearPlaneDoNotWrapAroundToTheFarOne) {
    allowVertexRoutines();
    const auto drawOnNearPlane = [](Road road, const char* genericSetup) {
        setenv("__GL_GENERIC_SETUP", genericSetup, true);
        GlWindow window(road, kWindow);
        glEnable(GL_DEPTH_TEST);
        // Equal w first, then unequal ones, for which depth comes from divisions that round
        // differently at each corner.
        for (const auto& ws : {std::array{3.0f, 3.0f, 3.0f, 3.0f}, {3, 1, 7, 25}, {41, 1, 1, 13}}) {
            clear();
            glBegin(GL_TRIANGLE_STRIP);
            // Bit 0 of i picks the side and bit 1 the height. Since x, y and z are all plus or
            // minus w, the strip fills the viewport at depth 0 whatever the values of w are.
            for (int i = 0; i < 4; ++i) glVertex4f(i & 1 ? ws[i] : -ws[i], i & 2 ? ws[i] : -ws[i], -ws[i], ws[i]);
            glEnd();
            // Starts at 1 so that a read that delivers nothing cannot pass for zeros.
            std::vector<GLushort> depths(kSide * kSide, 1);
            glReadPixels(0, 0, kSide, kSide, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, depths.data());
            // The buffer was cleared to the far end, so a 0 everywhere also proves that each pixel
            // was drawn.
            EXPECT_EQ(std::ranges::count(depths, 0), kSide * kSide) << roadName(road) << ", w " << ws[1];
        }
        return Image{};
    };
    for (Road road : {Road::Chip, Road::Generic, Road::Chain, Road::Integer, Road::Mmx})
        drawInChild([&] { return drawOnNearPlane(road, "0"); });
    // The other roads run only with "0"; the chain is drawn with both values.
    drawInChild([&] { return drawOnNearPlane(Road::Chain, "1"); });
}

// A lit, bumpy sheet, through the array routine and then, shifted, through the vertex cache's.
void drawSheets() {
    constexpr int kRow = 7;
    // Static because `glInterleavedArrays` keeps the pointer, which must stay valid between draws.
    // The vector is filled once and never grows again.
    static std::vector<float> vertices;
    static std::vector<GLubyte> indices;
    if (vertices.empty()) {
        for (int i = 0; i < kRow * kRow; ++i) {
            const float x = i % kRow / 6.0f - 0.5f, y = i / kRow / 6.0f - 0.5f;
            // Six floats a vertex, as GL_N3F_V3F lays them out: a normal of unit length, then the
            // position.
            vertices.insert(vertices.end(), {x, y, std::sqrt(1 - x * x - y * y), x - 0.2f, y - 0.2f, x * 0.8f});
            // The last column and row have x or y of 0.5 and start no quad, which leaves 6 * 6
            // quads of four indices. The largest index, 48, fits a GLubyte.
            if (x < 0.5f && y < 0.5f)
                for (int corner : {0, 1, kRow + 1, kRow}) indices.push_back(i + corner);
        }
    }
    // Only a context that has not drawn the sheets yet sets its arrays. A second drawing reuses
    // them untouched, so it differs from the first by nothing but the change under test.
    if (!glIsEnabled(GL_VERTEX_ARRAY)) glInterleavedArrays(GL_N3F_V3F, 0, vertices.data());
    glDrawElements(GL_QUADS, indices.size(), GL_UNSIGNED_BYTE, indices.data());
    glBegin(GL_QUADS);
    for (GLubyte index : indices) {
        const float* vertex = &vertices[6 * index];
        glNormal3fv(vertex);
        glVertex3f(vertex[3] + 0.4f, vertex[4] + 0.4f, -vertex[5]);
    }
    glEnd();
}

void setUpSheets() {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glMaterialfv(GL_FRONT, GL_SPECULAR, std::array{1.0f, 0.5f, 0.0f, 1.0f}.data());
    glMaterialf(GL_FRONT, GL_SHININESS, 3);
    // Depth is tested but always passes and is never written, so that the "depth" change, which
    // turns on both comparison and writing, alters the picture.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_FALSE);
}

Image sheetsIn(const GlWindow& window) {
    const GLboolean writes = getInteger(GL_DEPTH_WRITEMASK);
    // `glClear` obeys the depth mask, so this matters only once writing is on. Then it removes
    // what an earlier drawing stored, which GL_LESS would otherwise compare against.
    if (writes) glClear(GL_DEPTH_BUFFER_BIT);
    glClear(GL_COLOR_BUFFER_BIT);
    drawSheets();
    return window.read();
}

class StaleCode : public testing::TestWithParam<Road> {};

TEST_P(StaleCode, AChangeAfterDrawingGivesThePictureOfAFreshContext) {
    // Every change starts from the state of `setUpSheets` in a window of its own, so none has to
    // undo what it does to matrices or modes.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"depth", [] { glDepthFunc(GL_LESS), glDepthMask(GL_TRUE); }},
        {"shininess",
         [] {
             // Runs through forty exponents without drawing between them; only the last, 44, may
             // show.
             for (int exponent = 5; exponent < 45; ++exponent) glMaterialf(GL_FRONT, GL_SHININESS, exponent);
         }},
        {"matrix", [] { glPushMatrix(), glRotatef(50, 1, 1, 1); }},
        {"projection",
         [] { glMatrixMode(GL_PROJECTION), glFrustum(-0.3, 0.3, -0.3, 0.3, 1, 5), glTranslatef(0, 0, -3); }},
        {"spot",
         [] {
             glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 20),
                 glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, std::array{1.0f, 0.0f, 0.0f}.data());
         }},
        {"outline", [] { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); }},
    };
    allowVertexRoutines();
    selectRoad(GetParam());
    for (const auto& [name, change] : changes) {
        Image fresh;
        {
            // The reference makes the change before anything is drawn, so no routine for the old
            // state can exist in its context. The scope closes this window before the next one
            // opens.
            GlWindow window(kWindow);
            setUpSheets();
            change();
            fresh = sheetsIn(window);
        }
        GlWindow window(kWindow);
        setUpSheets();
        const Image before = sheetsIn(window);
        change();
        EXPECT_TRUE(picturesMatch(sheetsIn(window), fresh)) << name;
        // If the change made no visible difference, stale code would pass the comparison above.
        EXPECT_NE(before.pixels, fresh.pixels) << name;
    }
}

TEST_P(StaleCode, AContextDrawsIntoTheWindowItIsBoundToNow) {
    allowVertexRoutines();
    selectRoad(GetParam());
    GlWindow second(kWindow);
    setUpSheets();
    const Image expected = sheetsIn(second);
    // Wipes the reference picture, so that it cannot be mistaken for the other context's drawing
    // later.
    glClear(GL_COLOR_BUFFER_BIT);

    HGLRC context;
    {
        GlWindow first({.width = kSide, .height = kSide, .x = 200});
        setUpSheets();
        sheetsIn(first);
        // Leaves `first` a substitute context to close with, so the one that has already drawn
        // outlives its window. From here on the test owns it and deletes it at the end.
        context = std::exchange(first.context, wglCreateContext(first.dc));
        wglMakeCurrent(nullptr, nullptr);
    }
    ASSERT_TRUE(wglMakeCurrent(second.dc, context));
    EXPECT_TRUE(picturesMatch(sheetsIn(second), expected));
    wglDeleteContext(context);
}

INSTANTIATE_TEST_SUITE_P(, StaleCode, testing::Values(Road::Chain, Road::Mmx),
                         [](const auto& info) { return roadName(info.param); });

// A strip this long is drawn in pieces, and the vertices that two pieces share are lit once.
TEST(GeneratedDrawing, LongLitStripsMatchTheGenericVertexPath) {
    allowVertexRoutines();
    const auto draw = [](const char* disableRoutines) {
        setenv("__GL_DISABLE_OG_VCACHE", disableRoutines, true);
        GlWindow window(Road::Mmx, kWindow);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glRotatef(60, 1, 0, 0);
        glNormal3f(0, 0.6, 0.8);
        // The numeric value of the mode sets the height: GL_TRIANGLE_STRIP is 5, GL_LINE_STRIP 3
        // and GL_LINE_LOOP 2, so `mode - 3` gives 2, 0 and -1 and each primitive starts in a band
        // of its own.
        for (GLenum mode : {GL_TRIANGLE_STRIP, GL_LINE_STRIP, GL_LINE_LOOP}) {
            glBegin(mode);
            // Twenty vertices sweep the ten columns once, and each sweep starts 0.04 higher than
            // the last.
            for (int i = 0; i < 200; ++i)
                glVertex2f((i / 2 % 10 - 4.5f) / 5, (i % 2 - 1 + (mode - 3.0f)) / 2.5f + i / 500.0f);
            glEnd();
        }
        return window.read();
    };
    const Image generic = draw("1");
    EXPECT_TRUE(picturesMatch(draw("0"), generic, {kColorStep, 4}));
}

}  // namespace
}  // namespace sarne::test
