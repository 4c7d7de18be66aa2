// Evaluators, feedback and bitmaps where no offered pixel format leads: colour indexes, and rows that run bottom-up.
#include "tests/support/test_device.h"

namespace sarne::test {
namespace {

TEST(OtherFormats, AnIndexMapColorsEvaluatedAndReplayedVertices) {
    BitmapTarget target({.pixels = Pixels::Index8});
    target.usePixelCoordinates();
    const float corners[] = {4, 4, 0, 4, 20, 0, 20, 4, 0, 20, 20, 0}, indexes[] = {4, 20};
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 2, corners);
    glMap2f(GL_MAP2_INDEX, 0, 1, 1, 2, 0, 1, 1, 1, indexes);
    for (GLenum map : {GL_MAP2_VERTEX_3, GL_MAP2_INDEX, GL_MAP2_COLOR_4}) glEnable(map);
    glMapGrid2f(2, 0, 1, 1, 0, 1);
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
        const GLubyte image[] = {0x80, 0, 0, 0, 0x40};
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

}  // namespace
}  // namespace sarne::test
