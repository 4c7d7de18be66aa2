// The matrix commands and stacks, the viewport and the scissor box, as an application sees them.
#include <climits>

#include "tests/geometry/stage.h"

namespace sarne::test {
namespace {

// OpenGL returns matrices column by column, so each group of four in expected is a column and the
// last group holds the translation.
void expectMatrix(GLenum name, const std::array<float, 16>& expected) {
    float actual[16];
    glGetFloatv(name, actual);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4) << "element " << i;
}

TEST(Transform, CommandsBuildOpenGLsMatrices) {
    Stage stage;
    glTranslated(1, 2, 3);
    glRotated(120, 2, 2, 2);  // x to y, y to z, z to x
    glScaled(2, 3, 4);
    // The command given last acts on a vertex first. The x axis is doubled, then turned onto y,
    // which makes the first column 0, 2, 0, 0; the translation stays unscaled.
    expectMatrix(GL_MODELVIEW_MATRIX, {0, 2, 0, 0, 0, 0, 3, 0, 4, 0, 0, 0, 1, 2, 3, 1});

    const GLdouble swapZAndW[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0};
    glMultMatrixd(swapZAndW);
    // The new matrix is multiplied on the right, so it swaps the last two columns of the old
    // product. Multiplied on the left, it would swap rows.
    expectMatrix(GL_MODELVIEW_MATRIX, {0, 2, 0, 0, 0, 0, 3, 0, 1, 2, 3, 1, 4, 0, 0, 0});

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With these bounds, 2n/(r-l) = 4/4 = 1, (r+l)/(r-l) = 2/4 = 0.5 and -2fn/(f-n) = -24/4 = -6.
    // The uneven bounds keep the off-centre terms from vanishing.
    glFrustum(-1, 3, 0, 2, 2, 6);
    expectMatrix(GL_PROJECTION_MATRIX, {1, 0, 0, 0, 0, 2, 0, 0, 0.5f, 1, -2, -1, 0, 0, -6, 0});

    glMatrixMode(GL_TEXTURE);
    glOrtho(-1, 3, 0, 2, 2, 6);
    expectMatrix(GL_TEXTURE_MATRIX, {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.5f, 0, -0.5f, -1, -2, 1});
    glLoadIdentity();
    // An axis of length zero cannot be normalised. The expected result keeps only the cosine
    // terms, cos 60 = 0.5 on the diagonal, and no NaN.
    glRotatef(60, 0, 0, 0);
    expectMatrix(GL_TEXTURE_MATRIX, {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1});
}

TEST(Transform, StacksHaveTheirDepthsAndRestoreTheirMatrices) {
    Stage stage;
    const struct {
        GLenum mode, matrix;
        int depth;
    } kStacks[] = {{GL_MODELVIEW, GL_MODELVIEW_MATRIX, 32},
                   {GL_PROJECTION, GL_PROJECTION_MATRIX, 2},
                   {GL_TEXTURE, GL_TEXTURE_MATRIX, 10}};
    for (const auto& [mode, matrix, depth] : kStacks) {
        glMatrixMode(mode);
        glLoadIdentity();
        // A stack starts with one matrix on it, so depth - 1 pushes fill it. Each level doubles
        // the first element, which then tells the level: 2^31 at the top of the modelview stack.
        for (int level = 1; level < depth; ++level) {
            glPushMatrix();
            glScalef(2, 1, 1);
        }
        EXPECT_EQ(glGetError(), GL_NO_ERROR);
        // The refused push must leave the stack as it was, or the first value read on the way down
        // would be wrong.
        glPushMatrix();
        EXPECT_EQ(glGetError(), GL_STACK_OVERFLOW);
        for (int level = depth - 1; level > 0; --level) {
            EXPECT_EQ(getFloat(matrix), std::ldexp(1, level));
            glPopMatrix();
        }
        EXPECT_EQ(glGetError(), GL_NO_ERROR);
        glPopMatrix();
        EXPECT_EQ(glGetError(), GL_STACK_UNDERFLOW);
        EXPECT_EQ(getFloat(matrix), 1);
    }
}

TEST(Transform, PopsUseThePresentProjection) {
    Stage stage;
    glTranslatef(5, 0, 0);
    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glScalef(2, 2, 1);
    glMatrixMode(GL_MODELVIEW);
    // The modelview matrix was saved under the old projection. A product of the two that was kept
    // with it would be stale here: x must be (10 + 5) * 2 = 30.
    glPopMatrix();
    EXPECT_TRUE(near(positionOf(pointAt({10, 20, 0, 1})), {30, 40, 0.5f, 1}));
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    EXPECT_TRUE(near(positionOf(pointAt({10, 20, 0, 1})), {15, 20, 0.5f, 1}));
}

TEST(Transform, ViewportAndDepthRangeMapAndClamp) {
    Stage stage;
    glViewport(10, 20, 50, 200);
    // The 2 is clamped to 1, so depth runs from 1 down to 0.5. The point lies a quarter of the way
    // along: 1 - 0.25 * 0.5 = 0.875.
    glDepthRange(2, 0.5);
    EXPECT_TRUE(near(positionOf(pointAt({20, 10, 0.5f, 1})), {20, 40, 0.875f, 1}));

    glViewport(0, 0, 4096, 100);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 2048);
}

TEST(Transform, ScissorBoxIsCutToTheWindow) {
    Stage stage;
    const struct {
        GLint x, y, width, height, pixels;
    } kBoxes[] = {{10, 5, 20, 30, 600}, {1, 1, INT_MAX, INT_MAX, 99 * 99}, {-5, -5, 10, 10, 25}, {10, 10, 0, 5, 0},
                  {100, 0, 5, 5, 0},    {INT_MIN, 0, INT_MAX, 5, 0}};
    for (const auto& box : kBoxes) {
        // The scissor box also limits glClear, so it has to be off here, or pixels of the previous
        // box would be counted again.
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT);
        glScissor(box.x, box.y, box.width, box.height);
        glEnable(GL_SCISSOR_TEST);
        glRecti(0, 0, 100, 100);
        const Image picture = stage.read();
        EXPECT_EQ(std::ranges::count(picture.pixels, 255, &Rgba::r), box.pixels) << box.x;
        EXPECT_EQ(picture.window(std::clamp(box.x, 0, 99), std::max(box.y, 0)).r, box.pixels ? 255 : 0) << box.x;
    }
}

TEST(Transform, RefusesBadArgumentsAndChangesNothing) {
    Stage stage;
    // Static, so that the lambdas can use it without a capture and still convert to plain function
    // pointers.
    static const GLdouble kZeros[16] = {};
    // The width of 1e-60 is not zero as a double but becomes 0 as a float, and it must be refused
    // like an empty one.
    expectErrors({
        {[] { glMatrixMode(GL_TEXTURE + 1); }, GL_INVALID_ENUM},
        {[] { glFrustum(-1, 1, -1, 1, 0, 1); }, GL_INVALID_VALUE},
        {[] { glFrustum(-1, 1, -1, 1, 1, -2); }, GL_INVALID_VALUE},
        {[] { glFrustum(0, 1e-60, -1, 1, 1, 2); }, GL_INVALID_VALUE},
        {[] { glOrtho(0, 1, 2, 2, 0, 1); }, GL_INVALID_VALUE},
        {[] { glViewport(0, 0, -1, 1); }, GL_INVALID_VALUE},
        {[] { glScissor(0, 0, 1, -1); }, GL_INVALID_VALUE},
        {[] { glClipPlane(GL_CLIP_PLANE0 + 6, kZeros); }, GL_INVALID_ENUM},
        {[] { glClipPlane(GL_CLIP_PLANE0 - 1, kZeros); }, GL_INVALID_ENUM},
    });

    void (*const kNotInsideBegin[])() = {
        [] { glLoadMatrixd(kZeros); },     [] { glRotatef(90, 0, 0, 1); },
        [] { glTranslatef(9, 9, 0); },     [] { glPushMatrix(); },
        [] { glViewport(0, 0, 1, 1); },    [] { glDepthRange(0, 0); },
        [] { glOrtho(0, 1, 0, 1, 0, 1); },
    };
    for (auto call : kNotInsideBegin) {
        glBegin(GL_POINTS);
        call();
        // glGetError is itself not allowed between glBegin and glEnd, so the primitive is closed
        // before the error is read.
        glEnd();
        EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
    }
    EXPECT_TRUE(near(positionOf(pointAt({10, 20, 0, 1})), {10, 20, 0.5f, 1}));
}

}  // namespace
}  // namespace sarne::test
