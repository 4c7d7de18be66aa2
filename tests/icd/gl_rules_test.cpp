// Contexts, drawables and threads held to OpenGL's rules and to the rules for a Windows driver.
#include <array>

#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

// A context that already has display lists or texture names of its own may not take over another's: they would be
// lost. Once it has none, or shares them already, it may.
TEST(Sharing, IsRefusedToAContextThatHasNamesOfItsOwn) {
    const GlWindow window;
    HGLRC other = wglCreateContext(window.dc);
    struct Case {
        const char* what;
        void (*make)();
        GLboolean (*exists)();
    };
    const Case cases[] = {
        {"list", [] { glNewList(3, GL_COMPILE), glLineWidth(2), glEndList(); }, [] { return glIsList(3); }},
        {"reserved list name", [] { glGenLists(1); }, [] { return glIsList(1); }},
        {"texture", [] { glBindTexture(GL_TEXTURE_2D, 5); }, [] { return glIsTexture(5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HGLRC taker = wglCreateContext(window.dc);
        ASSERT_TRUE(wglMakeCurrent(window.dc, taker));
        c.make();
        SetLastError(0);
        EXPECT_FALSE(wglShareLists(other, taker));
        EXPECT_EQ(GetLastError(), 0xC0070057u);
        EXPECT_TRUE(c.exists());
        EXPECT_TRUE(wglShareLists(taker, other));  // the other has none
        EXPECT_TRUE(wglShareLists(other, taker));  // shared already
        EXPECT_TRUE(c.exists());
        ASSERT_TRUE(window.makeCurrent());
        EXPECT_FALSE(c.exists());
        EXPECT_TRUE(wglDeleteContext(taker));
        EXPECT_TRUE(wglDeleteContext(other));
        other = wglCreateContext(window.dc);
    }
    EXPECT_TRUE(wglDeleteContext(other));
}

TEST(Swap, OfASingleBufferedWindowDoesNothingAndSucceeds) {
    const GlWindow window({.doubleBuffer = false});
    glClearColor(1, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    SetLastError(0);
    EXPECT_TRUE(window.swap());
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(window.shownPixel(63, 63), 0xF800u);
    MoveWindow(window.window, 40, 40, 70, 70, FALSE);  // a window that was resized swaps no differently
    glViewport(0, 0, 70, 70);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(window.swap());
    EXPECT_EQ(window.shownPixel(69, 69), 0xF800u);
}

// The viewport is the application's after the first binding; the buffers follow the window.
TEST(Resize, KeepsTheViewportAndGrowsTheBuffers) {
    const GlWindow window;
    glViewport(5, 6, 20, 10);
    window.swap();
    MoveWindow(window.window, 32, 32, 100, 80, FALSE);
    glClear(GL_COLOR_BUFFER_BIT);
    std::array<GLint, 4> box;
    glGetIntegerv(GL_VIEWPORT, box.data());
    EXPECT_EQ(box, (std::array{5, 6, 20, 10}));
    glClearColor(0, 1, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(window.swap());
    EXPECT_EQ(window.shownPixel(99, 79), 0x07E0u);
}

// Errors are kept by the context, whichever thread raised them and whichever reads them.
TEST(Errors, BelongToTheContext) {
    const GlWindow a, b({.x = 200});
    ASSERT_TRUE(a.makeCurrent());
    glEnable(0x1234);
    host::Thread().run([&] {
        ASSERT_TRUE(b.makeCurrent());
        EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
        glDepthFunc(0);
        EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
        EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});  // no context
    });
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    ASSERT_TRUE(b.makeCurrent());
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

}  // namespace
}  // namespace sarne::test
