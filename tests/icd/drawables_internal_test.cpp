// What cannot be seen from outside: the buffers' shapes, what contexts are told, the allocators and the device's hooks.
#include "context.h"
#include "device.h"
#include "icd/drawables.h"
#include "icd/error_log.h"
#include "icd/heap.h"
#include "icd/memory_buffers.h"
#include "tests/support/resources.h"
#include "tests/support/test_device.h"

namespace sarne::test {
namespace {

// Checks the driver's state from inside, through the current context's drawable and operations
// table, next to what the emulated host reports of surfaces, hooks and memory. A test usually
// opens a GlWindow, which leaves a context current, moves the window, breaks a host call or swaps
// a function pointer, and then compares exact numbers. buffers() follows whichever context is
// current on the calling thread, so it needs one to be bound. Device hooks and flags are set
// before the window is opened where loading or buffer creation has to see them.
GlDrawableBuffers& buffers() { return *currentContext()->drawable; }

// Counts the calls of one of the current context's operations.
template <GlContextProc GlContextOps::*kOp>
struct Spy {
    // Static because a lambda that becomes a plain function pointer cannot capture. The count is
    // therefore shared by contexts and threads that install the same operation, and install() does
    // not reset it.
    static inline int calls;
    static inline GlContextProc real;

    static void install() {
        // The previous operation still runs after the count, so the driver behaves as before.
        // Install once per context: a second time would store the wrapper as its own target and
        // recurse without end.
        real = std::exchange(currentContext()->ops.*kOp, [](GlContext* ctx) { ++calls, real(ctx); });
    }
};

// The box takes its left edge down and its right edge up to multiples of 4. A window from 13 to
// 114 gives 12 to 116, so 104 wide with a remainder of 1. The accumulation pitch is that width
// plus 2, while the stencil keeps the client width of 101.
TEST(Geometry, BuffersCoverTheAlignedBoxAndTheStencilBufferTheClientArea) {
    const GlWindow window({.width = 101, .height = 10, .x = 13, .y = 7});
    const auto shape = [] {
        const GlDrawableBuffers& b = buffers();
        return std::array{b.originX, b.originRemX, b.width, b.back.width, b.stencil.width, b.accum.pitch};
    };
    EXPECT_EQ(shape(), (std::array{12, 1, 104, 104, 101, 106}));
    // Nothing is drawn between the moves and the check, so the shapes have to follow the move
    // itself. From width 101 to 103 at x = 12 the box stays 12 to 116, and only the stencil buffer
    // may change.
    MoveWindow(window.window, 12, 7, 101, 10, FALSE);
    MoveWindow(window.window, 12, 7, 103, 10, FALSE);
    EXPECT_EQ(shape(), (std::array{12, 0, 104, 104, 103, 106}));
    // A negative edge rounds away from zero: -5 becomes -8 with a remainder of 3. The right edge
    // is 4, which gives a box of 12, and the back buffer takes 16.
    MoveWindow(window.window, -5, 7, 9, 10, FALSE);
    EXPECT_EQ(shape(), (std::array{-8, 3, 12, 16, 9, 14}));
}

TEST(Geometry, ADepthSurfaceIsMeasuredInTheDisplaysPixels) {
    const GlWindow window({.width = 64, .height = 8, .displayBits = 32});
    glClear(GL_DEPTH_BUFFER_BIT);
    // A row of 64 depth values of 2 bytes is 128 bytes, which is 32 pixels of a 32-bit display.
    // The surface is therefore half as wide as the window.
    EXPECT_EQ(host::liveSurfaces().back().width, 32);
    EXPECT_EQ(buffers().depth.pitchBytes, 128);
    EXPECT_EQ(buffers().alignX, 2);
}

TEST(Geometry, ForcedDepthBitsTakeWholeElements) {
    // The forced number is reported as it was given, even 0 or -1, but storage comes in elements
    // of 2 or 4 bytes. Here 8, 0 and -1 take 2 bytes, and 24, 32 and 64 take 4. The variable is
    // set before the window so that its format sees it.
    for (const auto& [bits, bytes] : {std::pair{"8", 2}, {"24", 4}, {"32", 4}, {"0", 2}, {"-1", 2}, {"64", 4}}) {
        setenv("GLFORCEZBITS", bits, true);
        const GlWindow window;
        EXPECT_EQ(getInteger(GL_DEPTH_BITS), atoi(bits));
        EXPECT_EQ(host::liveSurfaces().back().pitch, 64 * bytes);
        glEnable(GL_DEPTH_TEST);
        // Switching the stencil test sends the same drawing down both roads. The small rectangle
        // lies in the lower right corner, at the ends of the last rows, where an element of the
        // wrong size would run into the guards.
        for (const auto onRoad : {glDisable, glEnable}) {
            onRoad(GL_STENCIL_TEST);
            glClear(GL_DEPTH_BUFFER_BIT);
            glRectf(0.9f, -1, 1, -0.9f);
        }
        glFlush();
        EXPECT_TRUE(host::videoMemoryGuardsIntact()) << bits;
    }
}

TEST(Geometry, PaddedRowsAlwaysGainPadding) {
    const GlWindow window;
    GlBuffer buffer{};
    __wglInitMemoryBuffer(&buffer, &buffers(), 16);
    // The pitch is the next multiple of 8 above the width, never the width itself: 100 gives 104,
    // and 104, already a multiple, gives 112. The same buffer is updated twice, so the second pass
    // also covers a resize.
    for (const auto& [width, pitch] : {std::pair{100, 104}, {104, 112}}) {
        EXPECT_EQ(buffer.update(&buffer, 0, 0, width, 3, &buffers(), kBufferBack), kUpdateDone);
        EXPECT_EQ(buffer.pitch, pitch);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.base) % 16, 0u);
    }
    buffer.free(&buffer, &buffers());
}

TEST(Geometry, ABufferThatFellBackIsLeftOutOfTheChangedMask) {
    // Skipping one call makes the back surface the one that fails. The mask must then name the
    // other four buffers and not the back buffer.
    host::failCall("CreateSurface", {.skip = 1});  // the primary is the first
    const GlWindow window;
    EXPECT_EQ(buffers().changedMask, kBufferFront | kBufferAccum | kBufferDepth | kBufferStencil);
}

TEST(News, EachReachesTheContextOnceAtItsNextDraw) {
    using Validate = Spy<&GlContextOps::validateDrawable>;
    using Swap = Spy<&GlContextOps::onSwap>;
    using Destroyed = Spy<&GlContextOps::onWindowDestroyed>;
    const GlWindow window;
    const auto draw = [] { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); };
    // Drawn before the spies go in, so that the validation belonging to the first use of the
    // window is not counted.
    draw();
    Validate::install();
    Swap::install();
    Destroyed::install();

    // The move alone must not call into the context. The news waits for the next draw, which
    // raises the count to 1.
    MoveWindow(window.window, 40, 40, 64, 64, FALSE);
    EXPECT_EQ(Validate::calls, 0);
    draw();
    EXPECT_EQ(Validate::calls, 1);
    // The host's record is changed directly and the size stays 64 x 64. The driver can notice this
    // only by comparing positions when it draws.
    host::findWindow(window.window)->area = {41, 40, 105, 104};  // as when its parent moves, which sends no message
    draw();
    EXPECT_EQ(Validate::calls, 2);

    window.swap();
    DestroyWindow(window.window);
    draw();
    // The second draw proves that the news is not repeated. Validation stays at 2, so the end of
    // the window is told through its own operation alone.
    draw();
    EXPECT_EQ((std::array{Validate::calls, Swap::calls, Destroyed::calls}), (std::array{2, 1, 1}));
}

TEST(News, OfTheWindowsEndReachesEveryBoundContext) {
    using Destroyed = Spy<&GlContextOps::onWindowDestroyed>;
    const GlWindow window;
    Destroyed::install();
    host::Thread other;
    other.run([&] {
        ASSERT_TRUE(wglMakeCurrent(window.dc, wglCreateContext(window.dc)));
        // Each context has its own operations table and needs its own installation, but both
        // wrappers add to one count.
        Destroyed::install();
    });
    DestroyWindow(window.window);
    const auto draw = [] { glClear(GL_COLOR_BUFFER_BIT); };
    // In the first round this thread's draw makes the count 1 and the other's makes it 2. In the
    // second round neither may add to it, so 2 is expected throughout.
    for (const int expected : {1, 2}) {
        draw();
        EXPECT_EQ(Destroyed::calls, expected);
        other.run(draw);
        EXPECT_EQ(Destroyed::calls, 2);
    }
}

TEST(SwapHints, AreClampedTurnedTopDownAndDroppedByTheSwap) {
    const GlWindow window;
    const GlDrawable& drawable = *buffers().self;
    // In a window of 64 x 64 this box spans x from -5 to 10 and y from 60 to 70, counted from the
    // bottom. Clamped, it is 0 to 10 and 60 to 64, which turned top-down is rows 0 to 4.
    glAddSwapHintRectWIN(-5, 60, 15, 10);
    // Equal hints are not merged: one and four make a count of 5, in a list with room for 8. This
    // box becomes 20, 30, 28, 34, so the bound around both kinds is 0, 0, 28, 34.
    for (int i = 0; i < 4; ++i) glAddSwapHintRectWIN(20, 30, 8, 4);
    const RGNDATAHEADER& header = drawable.swapHints->rdh;
    EXPECT_EQ(header.nCount, 5u);
    EXPECT_EQ(drawable.swapHintCapacity, 8);
    // The rectangles lie directly behind the header, as in the Windows RGNDATA layout.
    EXPECT_EQ(*reinterpret_cast<const GlRect*>(&header + 1), (GlRect{0, 0, 10, 4}));
    EXPECT_EQ(std::bit_cast<GlRect>(header.rcBound), (GlRect{0, 0, 28, 34}));
    window.swap();
    // Read through the reference taken before the swap, so the swap has to empty the list in place
    // and keep its memory.
    EXPECT_EQ(header.nCount, 0u);
}

TEST(Heap, RefusesOverflowAndKeepsABlockThatCannotGrow) {
    const int blocks = host::heapUsage().blocks;
    // The product is 0x100010000, which cut to 32 bits would be 0x10000. Without the overflow
    // check the caller would get a block far smaller than it asked for.
    EXPECT_EQ(__wglCalloc(0x10001, 0x10000), nullptr);
    EXPECT_EQ(__wglCalloc(0, 4), nullptr);
    auto* block = static_cast<uint8_t*>(__wglRealloc(nullptr, 2));
    block[1] = 7;
    host::failAllocation();
    // The result is not stored, because a failed growth returns null while the old block stays
    // valid and still belongs to the caller.
    EXPECT_EQ(__wglRealloc(block, 4), nullptr);
    block = static_cast<uint8_t*>(__wglRealloc(block, 4));
    // The 7 was carried over by the growth. The zeros show that both a new block and the part
    // added to an old one are cleared.
    EXPECT_EQ(std::vector(block, block + 4), (std::vector<uint8_t>{0, 7, 0, 0}));
    // A size of zero frees the block and returns null, which brings the block count back to where
    // it began.
    EXPECT_EQ(__wglRealloc(block, 0), nullptr);
    EXPECT_EQ(host::heapUsage().blocks, blocks);
}

TEST(Log, LongTextsAreCutToTheLine) {
    const std::string text(2000, 'x');
    __wglLogError(text.c_str());
    // The prefix has 8 characters, the text is cut to 250 and the newline is added after the cut,
    // so the line ends properly and has 259 in all.
    EXPECT_EQ(host::takeDebuggerOutput(), "OGL ERR:" + text.substr(0, 250) + "\n");
    __wglSetError(text.c_str(), kErrorBackEnd);
    const std::string line = host::takeDebuggerOutput();
    // The number is 0xC0000000 printed as a signed 32-bit value. The prefix takes part of the same
    // 259 characters here, so less of the text remains than above.
    EXPECT_TRUE(line.starts_with("WGL Message:System Error: (-1073741824):xxx"));
    EXPECT_EQ(line.size(), 259u);
    EXPECT_EQ(GetLastError(), 0xC0070000);
}

TEST(Device, HearsOfThreadsAndPalettesAndMayRefuseAThread) {
    // The hooks are plain function pointers and their lambdas cannot capture, so what they share
    // has to be static.
    static std::string heard;
    static bool accepts = true;
    // The comparison requires the hook to run on the thread that is being attached, with that
    // thread's own id.
    testDevice().threadAttach = [](uint32_t thread) { return heard += 'a', thread == GetCurrentThreadId() && accepts; };
    testDevice().threadDetach = [](uint32_t) { return heard += 'd', true; };
    testDevice().paletteChanged = [](GlDrawable*) { heard += 'p'; };
    const GlWindow window;
    host::Thread().run([] { EXPECT_EQ(host::installedHooks(), 2); });
    SendMessageA(window.window, WM_PALETTECHANGED, 0, 0);
    // Opening the window attaches this thread, the short-lived thread is attached and detached,
    // and then the palette message arrives: a, a, d, p.
    EXPECT_EQ(heard, "aadp");
    accepts = false;
    // A refused thread gets no message hook, so only this thread's remains. Before, there were 2.
    host::Thread().run([] { EXPECT_EQ(host::installedHooks(), 1); });
}

TEST(Device, MayRefuseToDestroyAContextOrToDetach) {
    const auto before = heldResources();
    {
        const GlWindow window;
        GlContextOps& ops = currentContext()->ops;
        // The original is kept and put back below. Otherwise the window's own cleanup could not
        // delete the context either.
        const auto destroy = std::exchange(ops.destroy, [](GlContext*) { return false; });
        EXPECT_FALSE(wglDeleteContext(window.context));
        EXPECT_EQ(host::takeDebuggerOutput(), "WGL Message:System Error: (-1073741824):wglDeleteContext\n");
        ops.destroy = destroy;
        // The refused deletion must leave the context whole enough to be bound again.
        EXPECT_TRUE(window.makeCurrent());
    }
    const auto detach = std::exchange(testDevice().processDetach, [](uint32_t) { return false; });
    const host::DriverExports& exports = host::driver();
    EXPECT_FALSE(exports.DllMain(exports.instance, DLL_PROCESS_DETACH, nullptr));
    // A refused detach releases nothing, and both TLS indexes are still held. The unload below
    // then starts from an intact driver and can bring the resources back to the first reading.
    EXPECT_EQ(host::allocatedTlsIndexes(), 2);
    testDevice().processDetach = detach;
    EXPECT_TRUE(host::unloadDriver());
    EXPECT_EQ(heldResources(), before);
}

TEST(Device, MayKeepSurfacesOutOfVideoMemory) {
    // Cleared before the window is opened, since its surfaces are placed when they are created.
    testDevice().flags = 0;
    const GlWindow window;
    glClearColor(0, 0, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glRectf(0, -1, 1, 1);
    window.swap();
    // The rectangle covers the right half in the default white, so column 0 keeps the blue of the
    // clear, 0x1F in 565, and column 63 is 0xFFFF. The last check proves that the engine neither
    // filled nor blitted.
    EXPECT_EQ(window.shownPixel(0, 0), 0x1Fu);
    EXPECT_EQ(window.shownPixel(63, 0), 0xFFFFu);
    EXPECT_TRUE(host::liveSurfaces().back().caps & DDSCAPS_SYSTEMMEMORY);
    EXPECT_EQ(host::engine().counts().fills + host::engine().counts().blits, 0);
}

TEST(Bitmaps, OneWithoutBitsOrOfAnotherDepthIsRefused) {
    const auto before = heldResources();
    {
        const BitmapTarget target({Pixels::Xrgb8888});
        // A DIB section of 16 bits per pixel, where the target's format has 32.
        const BITMAPINFO shallow{{sizeof(BITMAPINFOHEADER), 32, 32, 1, 16}};
        void* bits;
        for (const HBITMAP bitmap : {CreateCompatibleBitmap(target.dc, 32, 32),
                                     CreateDIBSection(target.dc, &shallow, DIB_RGB_COLORS, &bits, nullptr, 0)}) {
            const HGDIOBJ own = SelectObject(target.dc, bitmap);
            EXPECT_FALSE(target.makeCurrent());
            // With its own bitmap back, the same DC has to work again. The refusal must not have
            // spoiled the context or the drawable.
            SelectObject(target.dc, own);
            EXPECT_TRUE(target.makeCurrent());

            const HDC fresh = CreateCompatibleDC(nullptr);
            // A DC without a pixel format is refused earlier, when the format is set and not when
            // a context is bound.
            SelectObject(fresh, bitmap);
            EXPECT_FALSE(SetPixelFormat(fresh, 1, nullptr));
            DeleteObject(bitmap);
        }
    }
    host::unloadDriver();
    EXPECT_EQ(heldResources(), before);
}

TEST(Bitmaps, DepthAndStencilOfAnyWidthHoldWhatTheyAreClearedTo) {
    // The pixel read is the last one of the last row, which wrong row lengths would miss first.
    // The stencil value 1 is the largest that one bit can hold, and the tolerance of 1e-4 is wider
    // than the step of a 16-bit depth, about 1.5e-5.
    for (const auto& [depthBits, stencilBits] : {std::pair{16, 8}, {24, 1}, {32, 4}}) {
        const BitmapTarget target({.depthBits = depthBits, .stencilBits = stencilBits}, 200, 3);
        glClearDepth(0.75);
        glClearStencil(1);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        float depth = 0;
        GLint stencil = 0;
        glReadPixels(199, 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        glReadPixels(199, 2, 1, 1, GL_STENCIL_INDEX, GL_INT, &stencil);
        EXPECT_NEAR(depth, 0.75, 1e-4) << depthBits;
        EXPECT_EQ(stencil, 1) << stencilBits;
    }
}

TEST(Bitmaps, NothingIsDrawnUntilTheDepthBufferFitsALargerOne) {
    BitmapTarget target;
    target.selectBitmap(64, 64, false);
    // Set only after the larger bitmap is selected, so the calls that fail are those made from the
    // binding onwards. Binding still succeeds, and the failure shows in the log and in the
    // drawing.
    host::failCall("CreateDIBSection", {.times = host::kAlways});
    ASSERT_TRUE(target.makeCurrent());
    EXPECT_TRUE(host::takeDebuggerOutput().starts_with("OGL ERR:DIB: Update: CreateDIBSection failed: 0x8 0x0\n"));
    glEnable(GL_DEPTH_TEST);
    // In the first round the depth buffer cannot be made, and the pixel stays 0. The faults are
    // cleared at the end of that round, and the same commands then draw white without a new
    // binding.
    for (const uint32_t expected : {0, 0xFFFF}) {
        glViewport(0, 0, 64, 64);
        glClear(GL_DEPTH_BUFFER_BIT);
        glRectf(-1, -1, 1, 1);
        EXPECT_EQ(target.pixel(63, 63), expected);
        host::clearFaults();
    }
}

TEST(Bitmaps, AContextMovesBetweenAWindowAndABitmap) {
    const GlWindow window(withFormat({}));
    const auto drawLowerHalf = [] {
        glViewport(0, 0, 32, 32);
        glRectf(-1, -1, 1, 0);
        glFlush();
    };
    drawLowerHalf();

    BitmapTarget target;
    const HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetCurrentObject(target.dc, OBJ_BITMAP));
    // Windows lets a context be bound to another DC only if both have the same pixel format, so
    // the window's is copied.
    ASSERT_TRUE(SetPixelFormat(dc, GetPixelFormat(window.dc), nullptr));
    ASSERT_TRUE(wglMakeCurrent(dc, window.context));
    drawLowerHalf();
    // The viewport is 32 rows high and the rectangle fills its lower half, so row 15 from the
    // bottom is the last white one and row 16 is untouched.
    EXPECT_EQ(target.pixel(3, 15), 0xFFFFu);
    EXPECT_EQ(target.pixel(3, 16), 0u);

    ASSERT_TRUE(window.makeCurrent());
    drawLowerHalf();
    // Two rectangles in the window make two triangles each. The one drawn into the bitmap must not
    // have reached the engine.
    EXPECT_EQ(host::engine().counts().triangles, 4);
}

}  // namespace
}  // namespace sarne::test
