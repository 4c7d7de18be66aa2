// glFlush, glFinish and glClear: their order against batched primitives, their errors, and which buffers they touch.
#include "tests/geometry/stage.h"

namespace sarne::test {
namespace {

// The tests draw into 8 by 8 windows and read pixels back to learn when a command takes effect and
// which colour buffers it changes. The first test uses a single-buffered window, where the shown
// pixel tells whether a primitive has been drawn yet. The other two pick a buffer through pixelOf
// and compare its colour with white or black.
void coverViewport() {
    glBegin(GL_TRIANGLES);
    // The long side of the triangle is x + y = 2, which passes through (1, 1), so one triangle
    // covers the square from -1 to 1.
    glVertex2f(-1, -1), glVertex2f(3, -1), glVertex2f(-1, 3);
    glEnd();
}

Rgba pixelOf(const GlWindow& window, GLenum buffer) {
    glReadBuffer(buffer);
    return window.read().at(4, 4);
}

TEST(FrameCommands, BatchedPrimitivesAreDrawnFirst) {
    GlWindow window({.width = 8, .height = 8, .doubleBuffer = false});
    for (auto command : {glFlush, glFinish}) {
        coverViewport();
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        EXPECT_EQ(window.shownPixel(4, 4), 0u) << "the clear comes after the triangle";

        coverViewport();
        EXPECT_EQ(window.shownPixel(4, 4), 0u) << "the triangle waits in the cache";
        command();
        EXPECT_EQ(window.shownPixel(4, 4), 0xFFFFu);

        // glGetError has to wait until after glEnd, since it is itself an error inside the pair.
        glBegin(GL_POINTS), command(), glEnd();
        EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
    }
}

TEST(FrameCommands, ClearFollowsTheDrawBuffer) {
    GlWindow window({.width = 8, .height = 8});
    for (GLenum mode : {GL_NONE, GL_FRONT, GL_BACK, GL_FRONT_AND_BACK}) {
        glDrawBuffer(GL_FRONT_AND_BACK);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawBuffer(mode);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        for (GLenum buffer : {GL_FRONT, GL_BACK}) {
            EXPECT_EQ(pixelOf(window, buffer), mode == buffer || mode == GL_FRONT_AND_BACK ? kWhite : kBlack);
        }
    }
}

TEST(FrameCommands, ClearTouchesNothingWhenRefusedOrNotRendering) {
    GlWindow window({.width = 8, .height = 8, .depth = false});
    // This clear still uses the default black, so a later clear that gets through shows as white.
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(1, 1, 1, 1);
    GLuint hits[4];
    glSelectBuffer(4, hits);
    const auto unchanged = [&] { EXPECT_EQ(pixelOf(window, GL_BACK), kBlack); };
    const std::initializer_list<BadCall> calls = {
        {[] { glClear(GL_COLOR_BUFFER_BIT | 0x8000); }, GL_INVALID_VALUE},
        {[] { glBegin(GL_POINTS), glClear(GL_COLOR_BUFFER_BIT), glEnd(); }, GL_INVALID_OPERATION},
        {[] { glRenderMode(GL_SELECT), glClear(GL_COLOR_BUFFER_BIT), glRenderMode(GL_RENDER); }, GL_NO_ERROR},
        {[] { glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT); }, GL_NO_ERROR},
    };
    expectErrors(calls, unchanged);
}

}  // namespace
}  // namespace sarne::test
