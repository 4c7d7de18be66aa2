// How the driver finds the engine and takes turns at it with the rest of the system.
#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

using host::displayDriver;
using host::engine;
using Words = std::vector<uint32_t>;

void drawTriangle() {
    glBegin(GL_TRIANGLES);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(-1, 1);
    glEnd();
    glFlush();
}

// The traced writes as offset, value, offset, value and so on.
Words takeTrace() {
    Words words;
    for (const host::Engine::Write& write : engine().trace()) words.insert(words.end(), {write.offset, write.value});
    // Clearing the trace makes the next call return just the writes that follow this one.
    engine().clearTrace();
    return words;
}

TEST(Escapes, AreSentAtAContextsFirstBindingAndTheRegistersAskedForOnce) {
    engine().setTracing(true);
    const GlWindow first({.displayBits = 32});
    // The list is emptied here, so the last check sees the second context's escapes, without 100,
    // and that binding the first context again adds none.
    EXPECT_EQ(std::exchange(displayDriver().escapes, {}), (Words{100, 103, 107, 104, 108, 105, 106}));
    EXPECT_EQ(takeTrace(), (Words{0xA4, 0xFFFFFFFF, 0x80, 0x800000}));
    const GlWindow second({.displayBits = 32});
    first.makeCurrent();
    EXPECT_EQ(displayDriver().escapes, (Words{103, 107, 104, 108, 105, 106}));
}

TEST(Escapes, OnlyTheRegistersAndTheStatusWordAreIndispensable) {
    const HDC dc = GetDC(host::createWindow(0, 0, 16, 16));
    ASSERT_TRUE(SetPixelFormat(dc, 1, nullptr));
    // 100 has to come first: it is asked for once, so after a success there would be no call left
    // to fail.
    for (const int subCode : {100, 103, 104, 105, 106, 107, 108}) {
        SCOPED_TRACE(subCode);
        const HGLRC context = wglCreateContext(dc);
        host::failCall("ExtEscape " + std::to_string(subCode));
        EXPECT_EQ(wglMakeCurrent(dc, context), subCode > 103);
        if (subCode == 103) {
            // The failure is used up by one call, and the same context can be bound at the second
            // try.
            ASSERT_TRUE(wglMakeCurrent(dc, context));
        }
        engine().clearCounts();
        drawTriangle();
        // In the pass for 100 no context is current, so the triangle does not reach the engine.
        EXPECT_EQ(engine().counts().triangles, subCode != 100);
        EXPECT_TRUE(wglDeleteContext(context));
    }
}

TEST(Engine, IsLeftAloneWhileUnavailableAndPreparedWhenItFirstOpens) {
    engine().setTracing(true);
    displayDriver().statusWord = host::kStatusSuspended;
    const GlWindow window;
    glClear(GL_COLOR_BUFFER_BIT);
    drawTriangle();
    EXPECT_TRUE(window.swap());
    EXPECT_EQ(engine().counts().writes + engine().counts().statusReads, 0);
    EXPECT_EQ(displayDriver().busyByte, 0);
    EXPECT_FALSE(host::holdsWin16Lock());

    displayDriver().statusWord = 0;
    drawTriangle();
    drawTriangle();
    // Two triangles but one write: the preparation that could not be done earlier is made up for
    // at the first access and not repeated.
    EXPECT_EQ(engine().traced(0xA4), Words{0xFFFFFFFF});
    EXPECT_EQ(engine().counts().triangles, 2);
}

TEST(Engine, FillsAndBlitsAddressTheAlignedBox) {
    const GlWindow window({.width = 40, .height = 50, .x = 13, .y = -7, .depth = false});
    const uint32_t back = (host::liveSurfaces().back().memory - host::videoMemory().data()) / 8;
    // The box starts at screen column 12, so the window's 40 columns end at 1 + 40 = 41, and the
    // pitch is 48. Pitch and address both go in eighths.
    const uint32_t backWord = 48 / 8 << 20 | back;
    engine().setTracing(true);

    // Columns 10 to 29 and rows 20 to 39 of the box, in which the window starts at column 1.
    glEnable(GL_SCISSOR_TEST);
    // OpenGL counts rows from the bottom, so the top row is 50 - 10 - 20 = 20. Column 9 of the
    // window is column 10 of the box.
    glScissor(9, 10, 20, 20);
    glClearColor(1, 0, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(takeTrace(), (Words{0x80, 0x800000, 0xC0, 1 << 29 | backWord, 0x60, 0xF81FF81F, 0x44, 0x200D0008, 0x08,
                                  20 << 16 | 10, 0x0C, 39 << 16 | 29}));

    // The box starts above the screen, so its address wraps, and leaves the pitch and the format alone.
    window.swap();
    // (-7 * 800 + 12) * 2 / 8 = -1397, which the mask turns into the 20-bit value 0x100000 - 1397.
    const uint32_t frontWord = 1 << 29 | 800 / 8 << 20 | (((-7 * 800 + 12) * 2 / 8) & 0xFFFFF);
    // Seven rows lie above the screen, so the copy starts at row 7. It ends at row 49 and column 1
    // + 40 - 1 = 40, for the scissor box does not narrow a swap.
    const uint32_t first = 7 << 16 | 1, last = 49 << 16 | 40;
    EXPECT_EQ(takeTrace(), (Words{0xC0, frontWord, 0xD0, backWord, 0x44, 0x200D0004, 0x00, first, 0x04, last, 0x08,
                                  first, 0x0C, last}));
}

TEST(Engine, ItsScissorFollowsTheBoxAndClosesOnAHiddenWindow) {
    const GlWindow window;
    drawTriangle();
    glEnable(GL_SCISSOR_TEST);
    glScissor(4, 0, 8, 60);
    drawTriangle();
    // Rows count from the top here, so they run from 64 - 60 = 4 to 63, and columns from 4 to 4 +
    // 8 - 1 = 11.
    EXPECT_EQ((Words{engine().state(0x54), engine().state(0x58)}), (Words{4 << 16 | 4, 63 << 16 | 11}));
    host::createWindow(0, 0, 200, 200);
    drawTriangle();
    // The first corner, (1, 1), lies beyond the last, (0, 0), so no pixel is inside.
    EXPECT_EQ((Words{engine().state(0x54), engine().state(0x58)}), (Words{0x10001, 0}));
}

}  // namespace
}  // namespace sarne::test
