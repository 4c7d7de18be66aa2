// Validation as an application sees it: whatever came before, drawing follows the state that is in force.
#include "tests/core/state_table.h"
#include "tests/support/feedback.h"

namespace sarne::test {
namespace {

// Draws a point, a line and a triangle under changing GL state and checks, by pixels, depth
// values, feedback or engine counts, that each draw follows the latest state. The parameterised
// tests run on three roads and share one probe that clears, draws the three kinds and samples a
// pixel of each. Several of them probe, change the state and probe again in the same window, so
// that leftovers of the earlier state would show. The plain tests create their own windows.
void draw(GLenum mode, std::initializer_list<std::array<float, 2>> corners) {
    glBegin(mode);
    for (const auto& corner : corners) glVertex2fv(corner.data());
    glEnd();
}

// A point, a line and a triangle, and whether each of them shows.
std::array<bool, 3> kindsShown(const GlWindow& window) {
    // Depth is cleared too: a repeated probe draws at the same depth as before, which GL_LESS
    // would reject against the old values.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw(GL_POINTS, {{5.5f, 5.5f}});
    draw(GL_LINES, {{0.5f, 10.5f}, {20.5f, 10.5f}});
    draw(GL_TRIANGLES, {{0, 20}, {30, 20}, {0, 50}});
    const Image image = window.read();
    // Column 5 crosses all three: the point on row 5, the line on row 10 and, on row 25, the
    // triangle's interior.
    const auto lit = [&](int y) { return image.window(5, y).r > 128; };
    return {lit(5), lit(10), lit(25)};
}

constexpr std::array<bool, 3> kAll = {true, true, true}, kNone = {};

class OnEveryRoad : public testing::TestWithParam<Road> {
protected:
    OnEveryRoad() { window.usePixelCoordinates(); }
    GlWindow window{GetParam()};
};

TEST_P(OnEveryRoad, PrimitivesReturnAfterDepthFunctionNever) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_NEVER);
    EXPECT_EQ(kindsShown(window), kNone);
    glDepthFunc(GL_LESS);
    EXPECT_EQ(kindsShown(window), kAll);
}

TEST_P(OnEveryRoad, LeavingFeedbackUnderNeverStopsWritingIt) {
    GLfloat buffer[100];
    glFeedbackBuffer(100, GL_2D, buffer);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_NEVER);
    glRenderMode(GL_FEEDBACK);
    draw(GL_LINES, {{1, 1}, {9, 9}});
    // Five values: the line token and two vertices of two coordinates. Feedback precedes the depth
    // test, so GL_NEVER does not suppress them.
    EXPECT_EQ(glRenderMode(GL_RENDER), 5);
    // Marks the first element behind those five, where a draw still writing feedback would show.
    buffer[5] = -1;
    EXPECT_EQ(kindsShown(window), kNone);
    EXPECT_EQ(buffer[5], -1);
}

TEST_P(OnEveryRoad, CullingBothFacesLeavesPointsAndLines) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);
    EXPECT_EQ(kindsShown(window), (std::array{true, true, false}));
    glCullFace(GL_BACK);
    EXPECT_EQ(kindsShown(window), kAll);
    // The triangle's corners run counterclockwise, so this turns it into a back face, which
    // GL_BACK removes.
    glFrontFace(GL_CW);
    EXPECT_EQ(kindsShown(window), (std::array{true, true, false}));
}

TEST_P(OnEveryRoad, NoDrawBufferStillWritesDepth) {
    // The colour buffer must be black before GL_NONE is set, because the probe's own clear then no
    // longer reaches it.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDrawBuffer(GL_NONE);
    EXPECT_EQ(kindsShown(window), kNone);
    // The shapes lie at z = 0, halfway through the depth range, while the clear leaves 1.
    for (int y : {5, 10, 25}) {
        GLfloat depth;
        glReadPixels(5, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        EXPECT_NEAR(depth, 0.5, 0.001) << y;
    }
}

TEST_P(OnEveryRoad, IncompleteTextureHidesTheOneDimensionalOne) {
    const GLubyte black[4] = {};
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, black);
    glEnable(GL_TEXTURE_1D);
    EXPECT_EQ(kindsShown(window), kNone);
    // The 2D target has no image, yet takes precedence over 1D, so texturing is off and the white
    // shapes return.
    glEnable(GL_TEXTURE_2D);
    EXPECT_EQ(kindsShown(window), kAll);
}

INSTANTIATE_TEST_SUITE_P(Validation, OnEveryRoad, testing::Values(Road::Chip, Road::Generic, Road::Chain),
                         [](const auto& info) { return roadName(info.param); });

TEST(Validation, DisplayDriverOptionMovesEveryKindToSoftware) {
    GlWindow window;
    window.usePixelCoordinates();
    EXPECT_EQ(kindsShown(window), kAll);
    EXPECT_EQ(host::engine().counts().primitives(), 3);
    host::displayDriver().optionByte = host::kOptionSoftwareOnly;
    // A state change between the option and the next draws; the engine's count then stays at 3.
    glLoadIdentity();
    EXPECT_EQ(kindsShown(window), kAll);
    EXPECT_EQ(host::engine().counts().primitives(), 3);
}

TEST(Validation, SphereMapEnabledAfterTheLastMatrixChange) {
    GlWindow window;
    glRotatef(90, 0, 1, 0);  // the normal (-1, 0, 0) now points at the viewer
    // An empty primitive has the state take effect before sphere mapping is on, with no matrix
    // change afterwards.
    draw(GL_POINTS, {});
    for (GLenum coord : {GL_S, GL_T}) {
        glTexGeni(coord, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S + coord - GL_S);
    }
    glNormal3f(-0.8f, 0.6f, 0);
    // The rotation takes x = 0.5 to z = -0.5, which gives the vertex a direction from the eye; at
    // the origin it would have none.
    const auto vertices = feedbackVerticesOf([] { draw(GL_POINTS, {{0.5f, 0}}); });
    // Seen along -z, the normal (0, 0.6, 0.8) reflects to (0, 0.96, 0.28): t = 0.96 / 3.2 + 0.5.
    EXPECT_NEAR(vertices.at(0).texCoord[0], 0.5, 0.001);
    EXPECT_NEAR(vertices.at(0).texCoord[1], 0.8, 0.001);
}

TEST(Validation, EveryVertexFormGivesTheSamePoint) {
    for (const char* cache : {"0", "1"}) {
        setenv("__GL_VCACHE", cache, true);
        GlWindow window;
        window.usePixelCoordinates();
        glVertex2f(9, 9);  // outside a primitive, so dropped
        const auto vertices = feedbackVerticesOf([] {
            glBegin(GL_POINTS);
            glVertex2i(3, 4);
            glVertex3sv(arrayOf<GLshort>(3, 4, 0).data());
            // Dividing by w gives 6 / 2 = 3 and 8 / 2 = 4, the same point as the forms above.
            glVertex4d(6, 8, 0, 2);
            glVertex4fv(FLOATS(6, 8, 0, 2));
            glEnd();
        });
        ASSERT_EQ(vertices.size(), 4u);
        for (const auto& v : vertices) EXPECT_TRUE(nearly({v.x, v.y, v.z}, {3, 4, 0.5})) << cache;
        EXPECT_EQ(glGetError(), GL_NO_ERROR);
    }
}

}  // namespace
}  // namespace sarne::test
