// The vertex cache holds primitives back. Nobody may be able to tell, except by watching the chip.
#include "tests/geometry/stage.h"

namespace sarne::test {
namespace {

// Covers the pixel (x + 2, 2).
void triangleVertices(int x) {
    glVertex2i(x, 0);
    glVertex2i(x + 10, 0);
    glVertex2i(x, 10);
}

void triangle(int x) {
    glBegin(GL_TRIANGLES);
    triangleVertices(x);
    glEnd();
}

void emit(const Vec4& color) { glMaterialfv(GL_FRONT, GL_EMISSION, color.data()); }

class Cache : public testing::Test {
protected:
    Cache() {
        // With no ambient light and no light source enabled, a lit colour is the emission alone,
        // so emit() sets it exactly.
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, Vec4{}.data());
        glClear(GL_COLOR_BUFFER_BIT);
        host::engine().clearCounts();
    }

    int trianglesSent() const { return host::engine().counts().triangles; }
    // Callers do not flush first, so they also rely on the read to bring waiting primitives into
    // the picture.
    bool shows(int x, int y, Rgba color) const { return colorDistance(stage.read().window(x, y), color) == 0; }

    Stage stage;
};

TEST_F(Cache, DrawsEightPrimitivesAtATime) {
    // The eighth triangle sends all eight together; the ninth and tenth wait for the glFlush.
    for (int i = 1; i <= 10; ++i) {
        triangle(0);
        EXPECT_EQ(trianglesSent(), i < 8 ? 0 : 8) << "after " << i;
    }
    glFlush();
    EXPECT_EQ(trianglesSent(), 10);
}

TEST_F(Cache, LongerPrimitivesTakeMoreOfTheBudget) {
    for (int i = 1; i <= 4; ++i) {
        // Thirty vertices are ten triangles. The fourth call reaches 4 * 48 = 192 slots and sends
        // all 40, well before a count of eight primitives.
        draw(Way::Cache, GL_TRIANGLES, circle(30));  // 48 of the 192 slots
        EXPECT_EQ(trianglesSent(), i < 4 ? 0 : 40) << "after " << i;
    }
}

TEST_F(Cache, EmptiesBeforeASwapAndBeforeItsContextIsReleased) {
    triangle(0);
    stage.swap();
    EXPECT_EQ(trianglesSent(), 1);
    triangle(0);
    wglMakeCurrent(nullptr, nullptr);
    // The count comes from the host's engine and not from OpenGL, so it can be read without a
    // current context.
    EXPECT_EQ(trianglesSent(), 2);
}

TEST_F(Cache, WaitingPrimitivesKeepTheirColorMaterial) {
    glEnable(GL_LIGHTING);
    glColorMaterial(GL_FRONT, GL_EMISSION);
    glEnable(GL_COLOR_MATERIAL);
    glColor3f(1, 0, 0);
    triangle(0);
    glColor3f(0, 1, 0);
    triangle(20);
    // Changes the emission while both triangles may still be waiting. If they took their material
    // when they are sent, they would come out blue.
    glColor3f(0, 0, 1);
    EXPECT_TRUE(shows(2, 2, kRed));
    EXPECT_TRUE(shows(22, 2, kGreen));
}

TEST_F(Cache, WaitingChipLinesKeepTheirColor) {
    const auto line = [](float y, float endX) {
        glBegin(GL_LINES);
        glVertex2f(10, y);
        glVertex2f(endX, y);
        glEnd();
    };
    glColor3f(1, 0, 0);
    line(10.5f, 90);
    glColor3f(0, 1, 0);
    // Runs past the right edge at x = 100, so the clipper has to shorten it, and it must still go
    // out as a chip line.
    line(20.5f, 200);  // clipped
    glColor3f(0, 0, 1);
    EXPECT_TRUE(shows(50, 10, kRed));
    EXPECT_TRUE(shows(50, 20, kGreen));
    EXPECT_EQ(host::engine().counts().lines, 2);
}

TEST_F(Cache, MaterialChangeInsideATriangleLosesNothing) {
    glEnable(GL_LIGHTING);
    glShadeModel(GL_FLAT);
    emit({1, 0, 0, 1});
    triangle(0);
    glBegin(GL_TRIANGLES);
    triangleVertices(20);
    glVertex2i(40, 0);
    // Arrives when the second triangle is complete and the third has one vertex. Flat shading
    // takes the colour of the last vertex, so the third triangle must be blue and the two before
    // it red.
    emit({0, 0, 1, 1});
    glVertex2i(50, 0);
    glVertex2i(40, 10);
    glEnd();
    EXPECT_TRUE(shows(2, 2, kRed));
    EXPECT_TRUE(shows(22, 2, kRed));
    EXPECT_TRUE(shows(42, 2, kBlue));
}

TEST_F(Cache, MaterialChangeInsideAStripKeepsItsWinding) {
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    emit({0, 1, 0, 1});
    triangle(80);
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i < 8; ++i) {
        // Sets the colour that is already there, so just the cut matters. It falls after three
        // vertices, and the next triangle is an odd one, whose order OpenGL reverses. Resumed as
        // an even one, it would face backwards and be culled. The loop below samples each of the
        // six triangles once.
        if (i == 3) emit({0, 1, 0, 1});
        glVertex2i(i / 2 * 20, i % 2 ? 20 : 40);
    }
    glEnd();
    for (int x = 5; x < 60; x += 10) EXPECT_TRUE(shows(x, 30, kGreen)) << x;
}

// The first piece lies outside the view, so the vertices that it carries over have not been lit.
TEST_F(Cache, CarriedVerticesAreLitBeforeTheMaterialChanges) {
    glEnable(GL_LIGHTING);
    emit({1, 0, 0, 1});
    const auto vertices = feedbackVerticesOf([] {
        glBegin(GL_TRIANGLE_STRIP);
        // Vertices 94 and 95, at (-2, 0) and (-1, 50), are carried over and form the one visible
        // triangle with (50, 0). Its cut corners mix their colours, so lighting them after the
        // change to blue would show there.
        for (int i = 0; i < 96; ++i) glVertex2i(i - 96, i % 2 * 50);
        glVertex2i(50, 0);
        emit({0, 0, 1, 1});
        glEnd();
    });
    ASSERT_FALSE(vertices.empty());
    for (const FeedbackVertex& v : vertices) EXPECT_TRUE(near(v.color, {1, 0, 0, 1}, 1e-4f));
}

TEST_F(Cache, EmptyPrimitiveInFeedbackLeavesItUsable) {
    EXPECT_TRUE(feedbackOf([] { draw(Way::Cache, GL_TRIANGLES, {}); }).empty());
    glColor3f(1, 0, 0);
    triangle(0);
    EXPECT_TRUE(shows(2, 2, kRed));
    EXPECT_TRUE(shows(22, 2, kBlack));
}

TEST_F(Cache, MixesVertexSizesInOnePrimitive) {
    const auto vertices = feedbackVerticesOf([] {
        glBegin(GL_TRIANGLES);
        glVertex2f(10, 10);
        // Divided by w = 2 this is (20, 10, 0.5), and depth (1 - 0.5) / 2 = 0.25. The neighbours
        // must get their own defaults, z = 0 and w = 1, and not this vertex's values.
        glVertex4f(40, 20, 1, 2);
        glVertex3f(10, 30, -0.5f);
        glEnd();
    });
    ASSERT_EQ(vertices.size(), 3u);
    EXPECT_TRUE(near(positionOf(vertices[0]), {10, 10, 0.5f, 1}));
    EXPECT_TRUE(near(positionOf(vertices[1]), {20, 10, 0.25f, 2}));
    EXPECT_TRUE(near(positionOf(vertices[2]), {10, 30, 0.75f, 1}));
}

TEST_F(Cache, ChecksBeginAndEnd) {
    glEnd();
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
    // One past the last mode. The failed call opens no primitive, so the glBegin after the check
    // is legal.
    glBegin(GL_POLYGON + 1);
    EXPECT_EQ(glGetError(), GL_INVALID_ENUM);
    glBegin(GL_TRIANGLES);
    // Must raise the error without replacing the open mode: the three vertices still make one
    // triangle. The error is read after glEnd, as glGetError is not allowed between the two.
    glBegin(GL_POINTS);
    triangleVertices(0);
    glEnd();
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
    glFlush();
    EXPECT_EQ(trianglesSent(), 1);
}

TEST(CacheSwitchedOff, DrawsEachPrimitiveAtItsLastVertex) {
    Stage stage = stageFor(Way::Assembly);
    host::engine().clearCounts();
    glBegin(GL_TRIANGLES);
    triangleVertices(0);
    // Read before glEnd, because the third vertex alone must have sent the triangle.
    EXPECT_EQ(host::engine().counts().triangles, 1);
    glEnd();
}

}  // namespace
}  // namespace sarne::test
