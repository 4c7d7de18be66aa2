// The accumulation buffer, as far as it shows in what it returns.
#include "tests/raster/canvas.h"

namespace sarne::test {
namespace {

void paint(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha) {
    glColor4ub(red, green, blue, alpha);
    drawRect(0, 0, 32, 32);
}

TEST(Accum, OperationsCombineAndReturnUnblendedIntoBothBuffers) {
    const Canvas canvas;
    paint(200, 100, 40, 255);
    glAccum(GL_LOAD, 0.5f);
    paint(0, 80, 240, 100);
    glAccum(GL_ACCUM, 0.25f);  // (100, 70, 80, 152.5)
    glAccum(GL_ADD, -0.2f);    // (49, 19, 29, 101.5)
    glAccum(GL_MULT, 2);
    // This blending keeps what is there, so a GL_RETURN that blended would leave the picture as it
    // was.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE);
    glDrawBuffer(GL_FRONT_AND_BACK);
    glAccum(GL_RETURN, 1.5f);
    for (const GLenum buffer : {GL_FRONT, GL_BACK}) {
        glReadBuffer(buffer);
        // Doubling gave (98, 38, 58, 203), and 1.5 times that is (147, 57, 87, 304.5), with alpha
        // clamped to 255.
        EXPECT_EQ(canvas.colors().at(29, 17), (Levels{147, 57, 87, 255}));
    }
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    paint(1, 1, 1, 1);
    EXPECT_EQ(canvas.colors().at(29, 17), (Levels{147, 57, 87, 255}));
}

TEST(Accum, EveryOperationKeepsToTheScissorBox) {
    const Canvas canvas;
    glClearAccum(0.4f, 0.4f, 0.4f, 0.4f);
    const struct {
        GLenum op;
        float value;
        // The buffer starts at 0.4 * 255 = 102 and the paint is 51, so GL_ACCUM gives 153, and
        // GL_ADD reaches the same by adding 0.2 * 255.
        int inside;
    } cases[] = {{GL_LOAD, 1, 51}, {GL_ACCUM, 1, 153}, {GL_MULT, 0.5f, 51}, {GL_MULT, 0, 0}, {GL_ADD, 0.2f, 153}};
    for (const auto& c : cases) {
        paint(51, 51, 51, 51);
        glClear(GL_ACCUM_BUFFER_BIT);
        scissorRows(canvas, 3, 5, 7, 2);
        glAccum(c.op, c.value);
        // GL_RETURN keeps to the scissor box as well, so the test is switched off to see the whole
        // buffer.
        glDisable(GL_SCISSOR_TEST);
        glAccum(GL_RETURN, 1);
        const Grid<Levels> color = canvas.colors();
        const PixelSet box = block(3, 9, 5, 6);
        forEachPixel(canvas, [&](int x, int row) {
            ASSERT_EQ(color.at(x, row)[2], box.contains({x, row}) ? c.inside : 102) << &c - cases;
        });
    }
}

TEST(Accum, RowsWiderThanAnyViewportAreLoadedWhole) {
    host::setDisplayMode({.width = 4200, .height = 16});
    host::limitVideoMemory(0);  // the chip's fills do not reach that far
    const Canvas canvas({.width = 4200, .height = 2, .x = 0, .y = 0});
    glClearColor(1, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // A blue strip near the right end shows whether the load and the return get that far.
    scissorRows(canvas, 4150, 0, 20, 2);
    glClearColor(0, 0, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glAccum(GL_LOAD, 1);
    glDrawBuffer(GL_FRONT);
    glAccum(GL_RETURN, 1);
    for (int x = 0; x < 4200; ++x) ASSERT_EQ(canvas.shownPixel(x, 1), x >= 4150 && x < 4170 ? 0x001Fu : 0xF800u) << x;
}

TEST(Accum, BadCallsAndOtherRenderModesChangeNothing) {
    const Canvas canvas;
    // With ones in the buffer, a GL_RETURN that got through would paint white.
    glClearAccum(1, 1, 1, 1);
    glClear(GL_ACCUM_BUFFER_BIT);
    // These are the values just outside the consecutive range of the five operations.
    for (const GLenum op : {GL_ACCUM - 1, GL_ADD + 1}) {
        glAccum(op, 1);
        EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
    }
    glBegin(GL_POINTS);
    glAccum(GL_RETURN, 1);
    glEnd();
    // Asked after glEnd, because glGetError is itself an error between glBegin and glEnd.
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});

    GLuint hits[4];
    glSelectBuffer(4, hits);
    glRenderMode(GL_SELECT);
    glAccum(GL_RETURN, 1);
    glRenderMode(GL_RENDER);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    EXPECT_EQ(canvas.drawn(), PixelSet{});
}

}  // namespace
}  // namespace sarne::test
