// A 24-bit depth buffer mirrors the depth range when its clear epochs turn around. No application may be able to tell.
#include "tests/raster/canvas.h"
#include "tests/support/feedback.h"

namespace sarne::test {
namespace {

class MirroredDepth : public testing::Test {
protected:
    static WindowConfig withEpochs() {
        setenv("GLFORCEZBITS", "24", true);
        host::limitVideoMemory(0);  // the chip's fills need no epochs
        return {.width = 32, .height = 8};
    }

    // The raster position is set while the range is still straight. The epochs turn at the 256th clear.
    MirroredDepth() {
        glEnable(GL_DEPTH_TEST);
        glRasterPos3f(20, 4, 0.25f);
        for (int frame = 0; frame < 300; ++frame) clearAll();
    }

    const Canvas canvas{withEpochs(), Road::Chip};
};

TEST_F(MirroredDepth, NearerStillWinsAndANegativeOffsetIsStillNearer) {
    for (const Primitive primitive : kPrimitives) {
        clearAll();
        glColor3f(0, 0, 0);
        drawRect(0, 0, 8, 8, 0.25);
        glColor3f(1, 1, 1);
        cover(primitive, 4, 2, 8, 2, 0.375);
        EXPECT_EQ(canvas.drawn(), block(8, 11, 2, 3)) << primitive;
    }

    clearAll();
    glColor3f(0, 0, 0);
    drawRect(0, 0, 32, 8);
    glColor3f(1, 1, 1);
    glEnable(GL_POLYGON_OFFSET_FILL);
    for (const int units : {-100, 100}) {
        glPolygonOffset(0, units);
        drawRect(units < 0 ? 0 : 8, 0, units < 0 ? 8 : 16, 8);
    }
    EXPECT_EQ(canvas.drawn(), block(0, 7, 0, 7));
}

TEST_F(MirroredDepth, ImagesAndBitmapsLieAtTheRasterDepth) {
    const GLubyte white[] = {0xFF, 0xFF, 0xFF};
    glBitmap(1, 1, 0, 0, 1, 0, white);
    glDrawPixels(1, 1, GL_RGB, GL_UNSIGNED_BYTE, white);
    const Grid<int> depth = canvas.depths();
    ASSERT_EQ(canvas.drawn().size(), 2u);
    for (const auto& [x, row] : canvas.drawn()) EXPECT_EQ(depth.at(x, row), 16384);
}

TEST_F(MirroredDepth, FeedbackAndSelectionReportTrueDepths) {
    const auto drawLine = [] { draw(GL_LINES, {{1, 1, 0.125}, {9, 1, 0.25}}); };
    const std::vector<FeedbackVertex> ends = feedbackVerticesOf(drawLine);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NEAR(ends[0].z, 0.125, 1e-6);

    GLuint hit[3];
    glSelectBuffer(3, hit);
    glRenderMode(GL_SELECT);
    drawLine();
    ASSERT_EQ(glRenderMode(GL_RENDER), 1);
    EXPECT_NEAR(hit[1] * 0x1p-32, 0.125, 1e-6);
    EXPECT_NEAR(hit[2] * 0x1p-32, 0.25, 1e-6);
}

}  // namespace
}  // namespace sarne::test
