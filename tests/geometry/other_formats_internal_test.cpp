// Where no offered pixel format leads: colour indexes, and rows that run bottom-up.
#include <set>

#include "tests/geometry/stage.h"
#include "tests/support/test_device.h"

namespace sarne::test {
namespace {

TEST(OtherFormats, AnIndexMapColorsEvaluatedAndReplayedVertices) {
    BitmapTarget target({.pixels = Pixels::Index8});
    target.usePixelCoordinates();
    // In the maps below u runs along x and v along y. The index goes from 4 to 20 over u just as x
    // does, so each evaluated vertex should carry an index equal to its x.
    const float corners[] = {4, 4, 0, 4, 20, 0, 20, 4, 0, 20, 20, 0}, indexes[] = {4, 20};
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 2, corners);
    glMap2f(GL_MAP2_INDEX, 0, 1, 1, 2, 0, 1, 1, 1, indexes);
    // GL_MAP2_COLOR_4 is on as well, with its default map; a colour-index target must still use
    // the index map.
    for (GLenum map : {GL_MAP2_VERTEX_3, GL_MAP2_INDEX, GL_MAP2_COLOR_4}) glEnable(map);
    glMapGrid2f(2, 0, 1, 1, 0, 1);
    // Evaluation must leave this current index alone, which the last check confirms.
    glIndexi(99);

    // Four triangles: the token, the count, and three times x, y, z and an index that equals x.
    float values[4][2 + 3 * 4];
    glFeedbackBuffer(sizeof values / sizeof(float), GL_3D_COLOR, values[0]);
    glRenderMode(GL_FEEDBACK);
    glEvalMesh2(GL_FILL, 0, 2, 0, 1);
    ASSERT_EQ(glRenderMode(GL_RENDER), 56);
    for (const auto& triangle : values) {
        for (int at : {2, 6, 10}) EXPECT_NEAR(triangle[at + 3], triangle[at], 0.001);
    }
    EXPECT_EQ(getInteger(GL_CURRENT_INDEX), 99);
}

TEST(OtherFormats, BitmapsGrowUpwardInEitherRowOrder) {
    for (bool topDown : {false, true}) {
        BitmapTarget target({.pixels = Pixels::Index8}, 8, 8, topDown);
        target.usePixelCoordinates();
        // Rows are padded to 4 bytes, so the second row is the 0x40 at byte 4. The first row is
        // the lower one: with the origin at (0, 1) it sets (2, 1), and the row above sets (3, 2).
        // The move by (3, 4) then puts the single dot at (5, 6).
        const GLubyte image[] = {0x80, 0, 0, 0, 0x40};
        // Set before glRasterPos2i, which captures the current index for the bitmaps.
        glIndexi(7);
        glRasterPos2i(2, 2);
        glBitmap(2, 2, 0, 1, 3, 4, image);
        glBitmap(1, 1, 0, 0, 0, 0, image);
        for (int i = 0; i < 64; ++i) {
            const std::pair at{i % 8, i / 8};
            const bool set = at == std::pair{2, 1} || at == std::pair{3, 2} || at == std::pair{5, 6};
            EXPECT_EQ(target.pixel(at.first, at.second), set ? 7u : 0u) << topDown << ", " << i;
        }
    }
}

TEST(OtherFormats, ViewportScissorAndFacingHoldInEitherRowOrder) {
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown);
        BitmapTarget target({.pixels = Pixels::Rgb565}, 8, 8, topDown);
        // The point (0, 0.5) lands at x = 1 + 1 x 4 / 2 = 3 and y = 2 + 1.5 x 6 / 2 = 6.5.
        glViewport(1, 2, 4, 6);
        EXPECT_TRUE(near(positionOf(pointAt({0, 0.5f, 0, 1})), {3, 6.5f, 0.5f, 1}));

        glEnable(GL_CULL_FACE);
        glEnable(GL_SCISSOR_TEST);
        // The viewport covers x 1 to 4 and y 2 to 7, the scissor x 2 to 7 and y 0 to 3; x 2 to 4
        // and y 2 to 3 remain.
        glScissor(2, 0, 6, 4);
        glRectf(-1, -1, 1, 1);
        for (int i = 0; i < 64; ++i) {
            const int x = i % 8, y = i / 8;
            EXPECT_EQ(target.pixel(x, y), x >= 2 && x < 5 && y >= 2 && y < 4 ? 0xFFFFu : 0u) << x << ", " << y;
        }

        // With no names on the stack a hit record takes three words. The rectangle towards -1
        // winds clockwise and is culled, so it gives no hit; the row order must not swap the two.
        GLuint hit[3];
        glSelectBuffer(3, hit);
        for (float side : {1.0f, -1.0f}) {
            glRenderMode(GL_SELECT);
            glRectf(0, 0, side, 1);
            EXPECT_EQ(glRenderMode(GL_RENDER), side > 0);
        }
    }
}

// The index of each vertex of some points or triangles.
std::vector<float> indicesOf(const std::function<void()>& draw) {
    float buffer[64];
    glFeedbackBuffer(64, GL_3D_COLOR, buffer);
    glRenderMode(GL_FEEDBACK);
    draw();
    std::vector<float> indices;
    // glRenderMode leaves feedback and returns how many values were written. A polygon has a token
    // and a count, a point just its token; each vertex is then x, y, z and index.
    for (const float *next = buffer, *end = buffer + glRenderMode(GL_RENDER); next < end;) {
        const int corners = *next++ == GL_POLYGON_TOKEN ? *next++ : 1;
        for (int i = 0; i < corners; ++i, next += 4) indices.push_back(next[3]);
    }
    return indices;
}

class ColorIndex : public testing::TestWithParam<Way> {
protected:
    Stage stage = stageFor(GetParam(), withFormat({Pixels::Index8, true, 16}));

    // The first corner lies as far to the left of the window as the others lie inside it.
    void drawTriangle(const Vec3& normal = {0, 0, 1}) {
        // Static because OpenGL keeps the array pointers after this method returns.
        static const GLshort kPositions[] = {-50, 10, 50, 10, 50, 60}, kIndices[] = {10, 30, 50};
        static const GLubyte kOrder[] = {0, 1, 2};
        glNormal3fv(normal.data());
        glVertexPointer(2, GL_SHORT, 0, kPositions);
        glIndexPointer(GL_SHORT, 0, kIndices);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_INDEX_ARRAY);
        GetParam() == Way::Elements ? glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_BYTE, kOrder)
                                    : glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    int drawnIndex(int x, int y) {
        glClear(GL_COLOR_BUFFER_BIT);
        drawTriangle();
        GLubyte index;
        glReadPixels(x, y, 1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, &index);
        return index;
    }
};

TEST_P(ColorIndex, IsCapturedAndInterpolated) {
    const std::vector<float> indices = indicesOf([&] { drawTriangle(); });
    // The corner at x = -50 is cut off at x = 0, halfway along both edges, where the indices are
    // (10 + 30) / 2 = 20 and (10 + 50) / 2 = 30.
    EXPECT_EQ(std::set(indices.begin(), indices.end()), (std::set{20.0f, 30.0f, 50.0f}));
    // Flat shading takes the index of the triangle's last vertex.
    glShadeModel(GL_FLAT);
    EXPECT_EQ(drawnIndex(40, 20), 50);
}

TEST_P(ColorIndex, IsLitBetweenTheMaterialsThreeIndices) {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glMaterialfv(GL_FRONT, GL_COLOR_INDEXES, Vec3{10, 110, 210}.data());
    // Exponent 0 makes the highlight factor 1 wherever the front faces the light, so the specular
    // part is just the 0.11 weight of blue.
    glMaterialf(GL_FRONT, GL_SHININESS, 0);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, Vec4{1, 0, 0, 1}.data());
    glLightfv(GL_LIGHT0, GL_SPECULAR, Vec4{0, 0, 1, 1}.data());
    const auto litIndex = [&](float z) { return indicesOf([&] { drawTriangle({0, 0, z}); }).at(0); };

    // 10 + 0.5 x 0.30 x 100 x (1 - 0.11) + 0.11 x 200
    EXPECT_NEAR(litIndex(0.5f), 45.35, 0.01);
    EXPECT_EQ(litIndex(-1), 10);
    // So far off that its direction is still (0, 0, 1) in effect. Being positional, it is
    // attenuated, which halves both parts to 0.075 and 0.055.
    glLightfv(GL_LIGHT0, GL_POSITION, Vec4{0, 0, 1e5f, 1}.data());
    glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 2);
    EXPECT_NEAR(litIndex(0.5f), 10 + 0.075 * 100 * 0.945 + 0.055 * 200, 0.01);
    // The specular part becomes 1.5 and the sum about 306, which is held at the specular index.
    glLightfv(GL_LIGHT0, GL_SPECULAR, Vec4{3, 3, 3, 1}.data());
    EXPECT_EQ(litIndex(0.5f), 210);

    // Half of the fog index is added, up to the largest index.
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    // Linear fog runs from 0 to 1 by default, so distance 0.5 gives half: 210 + 10 is 220, while
    // 210 + 100 stops at 255.
    glTranslatef(0, 0, -0.5f);
    glFogf(GL_FOG_INDEX, 20);
    EXPECT_EQ(drawnIndex(40, 20), 220);
    glFogf(GL_FOG_INDEX, 200);
    EXPECT_EQ(drawnIndex(40, 20), 255);
}

INSTANTIATE_TEST_SUITE_P(, ColorIndex, testing::Values(Way::Cache, Way::Assembly, Way::Elements), wayName);

}  // namespace
}  // namespace sarne::test
