// Pixel formats, and creating, binding, copying and sharing contexts.
#include <algorithm>
#include <array>
#include <cstring>

#include "tests/support/gl_window.h"
#include "tests/support/resources.h"

namespace sarne::test {
namespace {

using host::driver;

// The low 16 bits are the Win32 error code: 5, 6, 0x57 = 87 and 0x7D0 = 2000, the number that also
// appears in the driver's log lines below.
constexpr DWORD kAccessDenied = 0xC0070005, kInvalidHandle = 0xC0070006, kInvalidParameter = 0xC0070057,
                kInvalidFormat = 0xC00707D0;

// The handle's value is the number that the driver's own Drv calls take, so tests can mix them
// with the wgl calls.
DWORD valueOf(HGLRC context) { return reinterpret_cast<DWORD>(context); }

// The last error that a refused call leaves, 0 if it leaves none.
#define EXPECT_REFUSED(call, error) \
    SetLastError(0);                \
    EXPECT_FALSE(call);             \
    EXPECT_EQ(GetLastError(), DWORD{error})

// Flags, colour bits and depth bits of each format.
std::vector<std::array<int, 3>> listFormats() {
    const HDC screen = GetDC(nullptr);
    std::vector<std::array<int, 3>> formats;
    PIXELFORMATDESCRIPTOR d;
    // Formats are numbered from 1, and the first number past the last format returns 0, which ends
    // the loop.
    while (const int count = DescribePixelFormat(screen, formats.size() + 1, sizeof d, &d)) {
        formats.push_back({int(d.dwFlags), d.cColorBits, d.cDepthBits});
        // Without a buffer the call only reports the number of formats, and the number 99 does no
        // harm.
        EXPECT_EQ(count, DescribePixelFormat(screen, 99, 0, nullptr));
    }
    return formats;
}

TEST(PixelFormats, FollowTheDisplaysDepth) {
    using List = std::vector<std::array<int, 3>>;
    // 0x34 is a window format with GDI support, 0x25 a double-buffered window format without it.
    // 0x30 lacks the window flag 0x04, as do all formats whose colour depth differs from the
    // display's.
    EXPECT_EQ(listFormats(),
              (List{{0x34, 16, 0}, {0x25, 16, 0}, {0x34, 16, 16}, {0x25, 16, 16}, {0x30, 32, 0}, {0x30, 32, 16}}));
    host::setDisplayMode({.bitsPerPixel = 24});
    // No format has 24 colour bits, so none can be used for a window in this mode.
    EXPECT_EQ(listFormats(), (List{{0x30, 16, 0}, {0x30, 16, 16}, {0x30, 32, 0}, {0x30, 32, 16}}));
    host::setDisplayMode({.bitsPerPixel = 32});
    EXPECT_EQ(listFormats(),
              (List{{0x34, 32, 0}, {0x25, 32, 0}, {0x34, 32, 16}, {0x25, 32, 16}, {0x30, 16, 0}, {0x30, 16, 16}}));
}

TEST(PixelFormats, NoMoreIsWrittenThanWasAskedFor) {
    const HDC screen = GetDC(nullptr);
    const auto written = [&](int format, UINT bytes) {
        alignas(4) uint8_t buffer[48];
        std::memset(buffer, 0xEE, sizeof buffer);
        DescribePixelFormat(screen, format, bytes, reinterpret_cast<PIXELFORMATDESCRIPTOR*>(buffer));
        // The index of the first byte that still has the filler value, which is the number of
        // bytes written.
        return std::ranges::find(buffer, 0xEE) - buffer;
    };
    // The descriptor has 40 bytes. The eight beyond it must stay untouched although the caller
    // offers 48.
    EXPECT_EQ(written(1, 48), 40);
    EXPECT_EQ(written(1, 10), 10);
    for (const int format : {0, 7, -1, INT_MIN}) EXPECT_EQ(written(format, 40), 0);
}

TEST(PixelFormats, AWindowGetsTheBuffersOfTheFormatThatItFinallyAccepts) {
    const GlWindow single({.doubleBuffer = false, .depth = false});
    const HWND window = host::createWindow(200, 0, 16, 16);
    const HDC dc = GetDC(window);
    EXPECT_FALSE(SetPixelFormat(dc, 5, nullptr));  // of the other depth
    // The refused format must not have stuck: the window still counts as having none.
    EXPECT_REFUSED(wglMakeCurrent(dc, single.context), kInvalidFormat);
    EXPECT_TRUE(SetPixelFormat(dc, 4, nullptr));
    // A window's format can be set only once, and even the same one is refused afterwards.
    EXPECT_FALSE(SetPixelFormat(dc, 4, nullptr));
    // The context was made for a single-buffered format without depth, and the window now has
    // format 4, which has both.
    EXPECT_REFUSED(wglMakeCurrent(dc, single.context), kInvalidFormat);

    ASSERT_TRUE(wglMakeCurrent(dc, wglCreateContext(dc)));
    glClearColor(1, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The clear went to the back buffer, so the screen stays black until the swap brings red,
    // 0xF800 in 5-6-5 pixels.
    EXPECT_EQ(host::screenPixel(200, 0), 0u);
    EXPECT_TRUE(SwapBuffers(dc));
    EXPECT_EQ(host::screenPixel(200, 0), 0xF800u);
}

TEST(LayerPlanes, AreCheckedButNeverDescribed) {
    const GlWindow window;
    const HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_TRUE(driver().DrvDescribeLayerPlane(window.dc, 1, 1, 0, nullptr));
    EXPECT_REFUSED(driver().DrvDescribeLayerPlane(window.dc, 0, 1, 0, nullptr), kInvalidFormat);
    EXPECT_TRUE(driver().DrvGetLayerPaletteEntries(window.dc, 1, 0, 1, nullptr));
    EXPECT_REFUSED(driver().DrvGetLayerPaletteEntries(memory, 1, 0, 1, nullptr), 0);
    EXPECT_REFUSED(driver().DrvSetLayerPaletteEntries(window.dc, 1, 0, 1, nullptr), 0);
    EXPECT_TRUE(driver().DrvRealizeLayerPalette(window.dc, -1, TRUE));
    // Discards what was logged so far, so that the comparison sees only the two calls on plane 0,
    // the main plane.
    host::takeDebuggerOutput();
    EXPECT_FALSE(driver().DrvSetLayerPaletteEntries(window.dc, 0, 0, 1, nullptr));
    EXPECT_FALSE(driver().DrvRealizeLayerPalette(window.dc, 0, TRUE));
    EXPECT_EQ(host::takeDebuggerOutput(),
              "WGL Message:System Error: (2000):wglDescribeLayerPlane\n"
              "WGL Message:System Error: (2000):wglRealizeLayerPalette\n");
    EXPECT_TRUE(driver().DrvValidateVersion(1));
    EXPECT_FALSE(driver().DrvValidateVersion(2));

    // Such a context has no bits of anything, and must still be safe to use.
    ASSERT_TRUE(wglMakeCurrent(window.dc, wglCreateLayerContext(window.dc, 1)));
    EXPECT_EQ(getInteger(GL_RED_BITS), 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glRectf(-1, -1, 1, 1);
    // The context is still current here, and deleting it must work without releasing it first.
    EXPECT_TRUE(wglDeleteContext(wglGetCurrentContext()));
}

TEST(Contexts, HandlesCountUpAndBadOnesAreRefused) {
    const GlWindow window;
    EXPECT_EQ(valueOf(window.context), 1u);
    // Uses up handle 2. The next context gets 3, so a stale handle does not come to name a newer
    // context.
    EXPECT_TRUE(driver().DrvDeleteContext(driver().DrvCreateContext(window.dc)));
    const DWORD other = driver().DrvCreateContext(window.dc);
    EXPECT_EQ(other, 3u);

    EXPECT_REFUSED(wglCreateContext(GetDC(host::createWindow(200, 0, 8, 8))), kInvalidFormat);
    // 0 is never a handle, and 2 belonged to the context deleted above.
    for (const DWORD bad : {0, 2}) {
        EXPECT_REFUSED(driver().DrvDeleteContext(bad), kInvalidHandle);
        EXPECT_REFUSED(driver().DrvShareLists(bad, other), kInvalidHandle);
        EXPECT_REFUSED(driver().DrvShareLists(other, bad), kInvalidHandle);
        EXPECT_REFUSED(driver().DrvCopyContext(bad, other, GL_FOG_BIT), kInvalidHandle);
        EXPECT_REFUSED(driver().DrvCopyContext(other, bad, GL_FOG_BIT), kInvalidHandle);
    }
    EXPECT_REFUSED(driver().DrvSetContext(window.dc, 2, nullptr), kInvalidHandle);
    EXPECT_REFUSED(driver().DrvSetContext(GetDC(nullptr), other, nullptr), kInvalidHandle);
    EXPECT_REFUSED(driver().DrvSetContext(nullptr, other, nullptr), 0);
    // Context 1 is current, so it may not be the target of a copy. As the source, in the next
    // call, it may.
    EXPECT_REFUSED(driver().DrvCopyContext(other, 1, GL_FOG_BIT), kAccessDenied);
    EXPECT_TRUE(driver().DrvCopyContext(1, other, 0xFFFFFFFF));

    host::Thread().run([&] {
        // The context is current in the main thread, and no other thread may bind or delete it.
        EXPECT_REFUSED(wglMakeCurrent(window.dc, window.context), kInvalidParameter);
        EXPECT_REFUSED(wglDeleteContext(window.context), 0);
        EXPECT_TRUE(driver().DrvReleaseContext(1));  // nothing is current here
    });
    // The refused calls have left the context current and working in this thread.
    EXPECT_EQ(glGenLists(1), 1u);
}

TEST(Contexts, TheFirstBindingGivesTheChipsStringsAndTheWindowsSizeAndLaterOnesKeepTheState) {
    const GlWindow first({.width = 33, .height = 21}), second({.width = 50, .x = 200});
    ASSERT_TRUE(first.makeCurrent());
    const auto string = [](GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); };
    EXPECT_STREQ(string(GL_VENDOR), "Quorvex");
    EXPECT_STREQ(string(GL_RENDERER), "Sarne 3D");
    EXPECT_STREQ(string(GL_VERSION), "1.1.0");

    glRasterPos2f(0, 0);
    ASSERT_TRUE(wglMakeCurrent(second.dc, first.context));
    for (const GLenum name : {GL_VIEWPORT, GL_SCISSOR_BOX}) {
        std::array<GLint, 4> box;
        glGetIntegerv(name, box.data());
        // The viewport and the scissor box are set from the window at the first binding only. The
        // second window is 50 wide, yet 33 x 21 stays.
        EXPECT_EQ(box, (std::array{0, 0, 33, 21}));
    }
    GLfloat position[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
    // The origin was mapped to the middle of the first window, 21 / 2 = 10.5, and is not mapped
    // again for the second.
    EXPECT_NEAR(position[1], 10.5, 0.01);
}

TEST(Contexts, AnOpenPrimitivePreventsReleaseAndAnOpenListSurvivesIt) {
    const GlWindow window({.doubleBuffer = false});
    glBegin(GL_POINTS);
    EXPECT_FALSE(driver().DrvReleaseContext(1));
    EXPECT_FALSE(driver().DrvDeleteContext(1));
    glEnd();
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});

    glNewList(1, GL_COMPILE);
    // The same context is bound again while its list is open. The commands that follow must still
    // go into the list, so nothing shows on the screen until it is called.
    ASSERT_TRUE(window.makeCurrent());
    glClearColor(0, 0, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEndList();
    EXPECT_EQ(window.shownPixel(0, 0), 0u);

    MoveWindow(window.window, 32, 32, 80, 64, FALSE);  // the refused release has not made the context deaf
    glCallList(1);
    EXPECT_EQ(window.shownPixel(79, 0), 0x1Fu);
}

TEST(Contexts, BindingAgainWithoutReleasingLinksNothingTwice) {
    // A first window brings up whatever is created once and kept, so that the count taken next is
    // a fair baseline.
    GlWindow();
    const auto before = heldResources();
    {
        const GlWindow first, second({.x = 200});
        const DWORD a = valueOf(first.context), b = valueOf(second.context);
        // Calls the driver directly with the context that is already current, with no release in
        // between. The table is the same one as before.
        const host::CommandTable* table = driver().DrvSetContext(second.dc, b, nullptr);
        EXPECT_EQ(table, &host::currentTable());
        EXPECT_TRUE(second.swap());

        // The value 0 empties the table and releases nothing.
        EXPECT_EQ(driver().DrvSetContext(second.dc, 0, nullptr), table);
        // With the table emptied, commands do nothing and return 0. The context itself is kept, so
        // its first list name is still 1 afterwards.
        EXPECT_EQ(glGenLists(1), 0u);
        EXPECT_EQ(driver().DrvSetContext(second.dc, b, nullptr), table);
        EXPECT_EQ(glGenLists(1), 1u);

        // Moves the current context to another window, and the next call replaces it with another
        // context, again without a release.
        EXPECT_EQ(driver().DrvSetContext(first.dc, b, nullptr), table);
        EXPECT_NE(driver().DrvSetContext(first.dc, a, nullptr), nullptr);
        EXPECT_TRUE(first.swap());
    }
    // A window or context that was linked twice, or never unlinked, would show up here as a
    // difference.
    EXPECT_EQ(heldResources(), before);
}

TEST(Contexts, SharedListsOutliveTheGiverAndSharingWithOneselfChangesNothing) {
    const GlWindow window;
    const HGLRC giver = wglCreateContext(window.dc);
    ASSERT_TRUE(wglMakeCurrent(window.dc, giver));
    glNewList(7, GL_COMPILE);
    glLineWidth(3);
    glEndList();
    EXPECT_TRUE(wglShareLists(giver, giver));
    EXPECT_TRUE(wglShareLists(giver, window.context));
    // The giver is current while it is deleted. Its lists must live on, because the other context
    // shares them.
    EXPECT_TRUE(wglDeleteContext(giver));
    ASSERT_TRUE(window.makeCurrent());
    glCallList(7);
    EXPECT_EQ(getFloat(GL_LINE_WIDTH), 3);
}

TEST(Contexts, AnExtensionsAddressServesEveryContext) {
    // No context is current yet, which is a different error from an unknown name.
    EXPECT_REFUSED(wglGetProcAddress("glVertexPointerEXT"), kInvalidHandle);
    const GlWindow first;
    // Names must match exactly, including case and ending. A core command such as glBegin is not
    // handed out either.
    for (const char* name : {"glvertexPointerEXT", "glVertexPointerEXT2", "glCullParameterfvEXT", "glBegin"}) {
        EXPECT_REFUSED(wglGetProcAddress(name), 0);
    }
    EXPECT_REFUSED(wglGetProcAddress(nullptr), kInvalidParameter);
    // The member's type supplies the signature and calling convention. The step through void*
    // keeps the compiler from warning about unlike function types.
    const auto vertexPointer = reinterpret_cast<decltype(host::CommandTable::VertexPointerEXT)>(
        reinterpret_cast<void*>(wglGetProcAddress("glVertexPointerEXT")));
    const GlWindow second;
    // The address was fetched under the first context but must act on the current one: the second
    // gets size 2, while the first keeps the default of 4.
    vertexPointer(2, GL_SHORT, 0, 0, nullptr);
    EXPECT_EQ(getInteger(GL_VERTEX_ARRAY_SIZE), 2);
    first.makeCurrent();
    EXPECT_EQ(getInteger(GL_VERTEX_ARRAY_SIZE), 4);
}

}  // namespace
}  // namespace sarne::test
