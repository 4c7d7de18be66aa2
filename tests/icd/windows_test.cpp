// Windows that are covered, moved, resized and destroyed, on a display that loses surfaces and changes its mode.
#include <algorithm>
#include <atomic>

#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

// Compares the whole corner of the emulated screen with a computed picture after windows are
// moved, covered, resized or destroyed, or after surfaces and display modes change. The usual path
// is to whiten the screen, draw a known frame, swap, and require that frame in the visible pixels
// and white elsewhere, so a stray pixel counts as much as one left out. The parameterised suites
// repeat this for each way to the screen and each drawing road. Engine counts then tell whether
// the chip or the processor did the work.
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
constexpr RECT kScreenCorner{0, 0, 96, 64};  // holds all that these windows show

void whitenScreen() { host::fillScreen(~0u); }

// Blue by a clear, and red by a primitive in the lower left 12 x 10 pixels. It is left in the vertex cache.
void drawFrame(const GlWindow& window) {
    window.usePixelCoordinates();
    glClearColor(0, 0, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_DITHER);
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    glVertex2i(0, 0);
    glVertex2i(12, 0);
    glVertex2i(12, 10);
    glVertex2i(0, 10);
    glEnd();
}

// That frame in the visible parts of the windows, and white everywhere else.
testing::AssertionResult screenShowsFrames(const std::vector<const GlWindow*>& windows) {
    Image expected(kScreenCorner.right, kScreenCorner.bottom);
    std::ranges::fill(expected.pixels, kWhite);
    for (const GlWindow* window : windows) {
        const RECT area = window->screenArea();
        // Walks only the rectangles that the host reports as visible, while colours are chosen
        // from the full client area. A covered or partly off-screen window thus keeps its red
        // corner in the right place.
        for (const RECT& visible : host::visibleRegion(window->window)) {
            for (int y = visible.top; y < visible.bottom; ++y) {
                for (int x = visible.left; x < visible.right; ++x) {
                    // Screen rows count downwards, so the lower left corner is at the bottom edge.
                    // For a window of 37 x 29 at 13, 7 the red covers columns 13 to 24 and rows 26
                    // to 35.
                    expected.at(x, y) = x < area.left + 12 && y >= area.bottom - 10 ? kRed : kBlue;
                }
            }
        }
    }
    if (!host::videoMemoryGuardsIntact()) return testing::AssertionFailure() << "a surface was overrun";
    return picturesMatch(host::readScreen(kScreenCorner), expected);
}

// The window's context must already be current, since drawFrame() does not bind it. Whitening
// comes first so that old pixels cannot pass for new ones.
testing::AssertionResult showsFrame(const GlWindow& window) {
    whitenScreen();
    drawFrame(window);
    if (!window.swap()) glFlush();
    return screenShowsFrames({&window});
}

// Blit swaps from a back buffer in video memory, Copy swaps with no video memory to be had, and
// the last two draw straight into a single-buffered window, by the engine or by the processor.
enum class Way { Blit, Copy, Front, FrontInSoftware };

class EachWayToTheScreen : public testing::TestWithParam<std::tuple<Way, int>> {
protected:
    static Way way() { return std::get<0>(GetParam()); }
    static bool swaps() { return way() == Way::Blit || way() == Way::Copy; }

    // Changes the machine and returns the matching window settings. It has to run before the
    // window exists, which holds when its result is passed to the constructor.
    static WindowConfig setUpMachine(int x, int y) {
        host::engine().setDeferred(true);
        if (way() == Way::Copy) host::limitVideoMemory(0);
        if (way() == Way::FrontInSoftware) selectRoad(Road::Mmx);
        return {
            .width = 37, .height = 29, .x = x, .y = y, .displayBits = std::get<1>(GetParam()), .doubleBuffer = swaps()};
    }
};

TEST_P(EachWayToTheScreen, ExactlyTheVisiblePixelsChange) {
    const GlWindow window(setUpMachine(13, 7));
    // The two windows cut the first place into pieces: one leaves a hole inside it, the other
    // takes columns 40 to 49 of its top rows.
    host::createWindow(17, 20, 5, 11);
    host::createWindow(40, 0, 30, 12);
    // The places reach over the left, top and bottom edges. At -100 the window ends at column -63,
    // so nothing of it is visible and the screen must stay white.
    for (const POINT place : {POINT{13, 7}, {-5, -3}, {-2, 9}, {15, -22}, {-100, 5}, {5, 700}, {31, 30}}) {
        SCOPED_TRACE(testing::Message() << place.x << ", " << place.y);
        MoveWindow(window.window, place.x, place.y, 37, 29, FALSE);
        EXPECT_TRUE(showsFrame(window));
    }
    // Only a swap from video memory blits, and triangles reach the engine only for Blit and Front.
    // A silent fallback to the processor would fail here even with a perfect picture.
    EXPECT_EQ(host::engine().counts().blits > 0, way() == Way::Blit);
    EXPECT_EQ(host::engine().counts().triangles > 0, way() == Way::Blit || way() == Way::Front);
    EXPECT_EQ(host::takeDebuggerOutput(), "");
}

TEST_P(EachWayToTheScreen, AMinimisedWindowShowsNothingAndComesBack) {
    WindowConfig config = setUpMachine(-32000, -32000);
    config.width = config.height = 0;
    const GlWindow window(config);
    // The x value is used for y as well. The sizes cover a minimised window, one with no width,
    // one with no height, and one with neither at an ordinary place.
    for (const auto& [x, width, height] : {std::array{-32000, 0, 0}, {13, 0, 29}, {13, 37, 0}, {12, 0, 0}}) {
        MoveWindow(window.window, x, x, width, height, FALSE);
        whitenScreen();
        // Commands that touch each kind of buffer are sent to a window without pixels. They must
        // neither draw nor raise an error, and the resize below must bring up a full frame.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
        glRectf(-99, -99, 99, 99);
        glAccum(GL_RETURN, 1);
        EXPECT_TRUE(window.swap());  // a single-buffered window has nothing to swap, and succeeds
        EXPECT_TRUE(screenShowsFrames({}));
        MoveWindow(window.window, 13, 7, 37, 29, FALSE);
        EXPECT_TRUE(showsFrame(window));
    }
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    EXPECT_EQ(host::takeDebuggerOutput(), "");
}

TEST_P(EachWayToTheScreen, NothingIsTouchedWhileTheEngineIsUnavailableOrLocksFail) {
    const GlWindow window(setUpMachine(13, 7));
    // Runs a frame, a flush, a swap and a read under the fault. The swap still reports success
    // although nothing may reach the screen. After mend() the next frame has to be complete
    // without any further help.
    const auto drawsNothingThenRecovers = [&](auto&& mend) {
        whitenScreen();
        drawFrame(window);
        glFlush();
        EXPECT_TRUE(window.swap());
        window.read();
        EXPECT_TRUE(screenShowsFrames({}));
        mend();
        EXPECT_TRUE(showsFrame(window));
    };
    host::displayDriver().statusWord = host::kStatusReserved;
    drawsNothingThenRecovers([] { host::displayDriver().statusWord = 0; });
    for (const char* call : {"Lock", "GetClipList", "IsClipListChanged"}) {
        SCOPED_TRACE(call);
        host::failCall(call, {.times = host::kAlways});
        drawsNothingThenRecovers(host::clearFaults);
    }
    // Three busy answers are fewer than the driver is willing to wait for, so this frame must
    // appear in full.
    host::failCall("Lock", {.times = 3, .result = DDERR_SURFACEBUSY});
    EXPECT_TRUE(showsFrame(window));
}

TEST_P(EachWayToTheScreen, TwoWindowsSurviveLostSurfacesAndANewResolution) {
    const GlWindow left(setUpMachine(3, 7)), right(setUpMachine(45, 20));
    const auto bothDraw = [&] {
        whitenScreen();
        // The left window comes last and so stays current, which the calls of showsFrame(left) and
        // left.swap() below depend on.
        for (const GlWindow* window : {&right, &left}) {
            window->makeCurrent();
            drawFrame(*window);
            if (!window->swap()) glFlush();
        }
        return screenShowsFrames({&left, &right});
    };
    EXPECT_TRUE(bothDraw());
    host::loseSurfaces();
    // Only the left window draws after the loss, so the right one must stay white until it draws
    // again itself.
    EXPECT_TRUE(showsFrame(left));
    EXPECT_TRUE(bothDraw());
    host::setDisplayMode({640, 480, std::get<1>(GetParam())});
    EXPECT_TRUE(showsFrame(left));
    EXPECT_TRUE(bothDraw());

    // A swap that is the first to find the loss has no picture to show.
    for (const bool newMode : {false, true}) {
        // The back buffer's contents are gone, so a swap before any drawing must leave the screen
        // white and not show leftovers. The next frame has to work again.
        newMode ? host::setDisplayMode({720, 480, std::get<1>(GetParam())}) : host::loseSurfaces();
        whitenScreen();
        left.swap();
        EXPECT_TRUE(screenShowsFrames({}));
        EXPECT_TRUE(bothDraw());
    }
    EXPECT_EQ(host::takeDebuggerOutput(), "");
}

INSTANTIATE_TEST_SUITE_P(, EachWayToTheScreen,
                         testing::Values(std::tuple{Way::Blit, 16}, std::tuple{Way::Blit, 32},
                                         std::tuple{Way::Copy, 16}, std::tuple{Way::Front, 32},
                                         std::tuple{Way::FrontInSoftware, 16}));

constexpr WindowConfig kSmall{.width = 37, .height = 29, .x = 13, .y = 7};

TEST(Swap, ShowsTheWholeWindowWhateverTheScissorBoxAndTheHints) {
    const GlWindow window(kSmall);
    whitenScreen();
    drawFrame(window);
    glEnable(GL_SCISSOR_TEST);
    glScissor(2, 2, 3, 3);
    // Adding these positions to these sizes passes the largest int, so the hints also try the
    // clamping. They must not narrow what the swap shows, and neither must the scissor box.
    for (int i = 0; i < 5; ++i) glAddSwapHintRectWIN(i, INT_MAX, INT_MAX, INT_MAX);
    // The value 0x2 names an overlay plane. The swap succeeds but shows nothing, and the picture
    // is still there for the main plane's swap.
    EXPECT_TRUE(wglSwapLayerBuffers(window.dc, 0x2));
    EXPECT_TRUE(screenShowsFrames({}));
    EXPECT_TRUE(wglSwapLayerBuffers(window.dc, WGL_SWAP_MAIN_PLANE));
    EXPECT_TRUE(screenShowsFrames({&window}));
    EXPECT_FALSE(wglSwapLayerBuffers(GetDC(nullptr), WGL_SWAP_MAIN_PLANE));

    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    host::failAllocation();
    // The earlier hints left a list with room for 8, which the swap emptied. The ninth is the
    // first that needs more memory, and so the first to meet the failing allocation.
    for (int i = 0; i < 9; ++i) glAddSwapHintRectWIN(0, 0, 1, 1);
    EXPECT_EQ(glGetError(), GLenum{GL_OUT_OF_MEMORY});
    glBegin(GL_POINTS);
    glAddSwapHintRectWIN(0, 0, 1, 1);
    glEnd();
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
}

TEST(Swap, WorksFromAThreadWithoutAContextAfterTheReleaseHasFlushed) {
    const GlWindow window(kSmall);
    whitenScreen();
    drawFrame(window);
    // The quad is still in the vertex cache at this point. Releasing the context has to flush it,
    // because the thread that swaps has no context to do so.
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    host::Thread().run([&] { EXPECT_TRUE(window.swap()); });
    EXPECT_TRUE(screenShowsFrames({&window}));
}

TEST(Fallback, FullVideoMemoryMeansACopySwapUntilAResizeFindsRoom) {
    host::limitVideoMemory(0);
    const GlWindow window(kSmall);
    EXPECT_TRUE(showsFrame(window));
    // A copying swap must take the system lock once and release it once. The counts are compared
    // as differences, since the frame above took the lock too.
    const int taken = host::callCount("EnterSystemLock"), released = host::callCount("LeaveSystemLock");
    window.swap();
    EXPECT_EQ(host::callCount("EnterSystemLock") - taken, 1);
    EXPECT_EQ(host::callCount("LeaveSystemLock") - released, 1);
    EXPECT_EQ(host::engine().counts().blits, 0);

    host::limitVideoMemory(host::kVideoMemoryBytes);
    // Room alone changes nothing. Only this change of size makes the driver try video memory
    // again, after which one swap gives one blit.
    MoveWindow(window.window, 13, 7, 40, 29, FALSE);
    EXPECT_TRUE(showsFrame(window));
    EXPECT_EQ(host::engine().counts().blits, 1);
}

TEST(Fallback, TheSwapFollowsTheBackBufferAlone) {
    const GlWindow window(kSmall);
    // The number is both the calls to skip and the blits to expect. With 1 the depth surface fails
    // and the swap still blits, and with 0 the back surface fails and the swap copies. Each pass
    // widens the window by one pixel to bring about a resize.
    for (const int failing : {1, 0, 0}) {  // the depth surface, then twice the back surface
        host::failCall("CreateSurface", {.skip = failing, .result = DDERR_OUTOFVIDEOMEMORY});
        host::engine().clearCounts();
        MoveWindow(window.window, 13, 7, window.width() + 1, 29, FALSE);
        EXPECT_TRUE(showsFrame(window));
        EXPECT_EQ(host::engine().counts().blits, failing);
    }
}

// The engine's coordinates and row lengths wrap at 4096 pixels.
TEST(Fallback, AWindowTooLargeForTheEngineIsDrawnByTheProcessor) {
    const struct {
        int width, height;
        bool byEngine;
    } sizes[] = {{4088, 4, true}, {4, 4088, true}, {4096, 4, false}, {5000, 4, false}, {4, 5000, false}};
    for (const auto& [width, height, byEngine] : sizes) {
        for (const bool doubleBuffer : {false, true}) {
            SCOPED_TRACE(testing::Message() << width << " x " << height << (doubleBuffer ? ", two buffers" : ""));
            // Only the last 4 x 4 pixels are on the screen.
            const GlWindow window(
                {.width = width, .height = height, .x = 4 - width, .y = 4 - height, .doubleBuffer = doubleBuffer});
            whitenScreen();
            host::engine().clearCounts();
            glClearColor(0, 0, 1, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // The viewport is the visible 4 x 4 pixels, and the rectangle fills its left half.
            // Columns 0 and 1 are therefore red and 2 and 3 blue, and all but 16 pixels of the
            // corner stay white.
            glViewport(width - 4, 0, 4, 4);
            glEnable(GL_DEPTH_TEST);
            glDisable(GL_DITHER);
            glColor3f(1, 0, 0);
            glRectf(-1, -1, 0, 1);
            doubleBuffer ? void(window.swap()) : glFlush();
            const Image screen = host::readScreen(kScreenCorner);
            EXPECT_EQ((std::array{screen.at(1, 3), screen.at(2, 3)}), (std::array{kRed, kBlue}));
            EXPECT_EQ(std::ranges::count(screen.pixels, kWhite), std::ssize(screen.pixels) - 4 * 4);
            EXPECT_EQ(host::engine().counts().fills > 0, byEngine);
        }
    }
}

// Without glViewport, the context learns of the change only when a validated command takes the lock to draw.
class UnannouncedChange : public testing::TestWithParam<Road> {
protected:
    // One triangle covers the whole viewport: its long side runs from 3, -1 to -1, 3 and passes
    // through the corner 1, 1. Leaving out glViewport is essential, since that call would let the
    // driver notice the change early.
    static void fillViewport(float red, float green) {
        glColor3f(red, green, 0);
        glBegin(GL_TRIANGLES);
        glVertex2f(-1, -1);
        glVertex2f(3, -1);
        glVertex2f(-1, 3);
        glEnd();
        glFlush();
    }

    // Swaps first, so that a double-buffered window shows what was drawn, and then requires the
    // colour in each client pixel.
    static bool isAll(const GlWindow& window, Rgba color) {
        window.swap();
        return std::ranges::count(window.shown().pixels, color) == window.width() * window.height();
    }
};

TEST_P(UnannouncedChange, AShrunkWindowIsNotOverrun) {
    const GlWindow window(GetParam());
    glDisable(GL_DITHER);
    fillViewport(1, 0);
    MoveWindow(window.window, 33, 32, 20, 12, FALSE);
    // The viewport still has the old size and reaches far beyond the 20 x 12 pixels left, so the
    // drawing has to be cut to the new buffers.
    fillViewport(0, 1);
    EXPECT_TRUE(isAll(window, kGreen));

    // The same while a primitive is open, and with no video memory left for the new buffers.
    glBegin(GL_TRIANGLES);
    glVertex2f(-1, -1);
    host::limitVideoMemory(0);
    MoveWindow(window.window, 33, 32, 9, 5, FALSE);
    glVertex2f(3, -1);
    glVertex2f(-1, 3);
    glEnd();
    fillViewport(1, 0);
    EXPECT_TRUE(isAll(window, kRed));
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    EXPECT_TRUE(host::videoMemoryGuardsIntact());
}

TEST_P(UnannouncedChange, AFailedResizeStopsDrawingUntilOneSucceeds) {
    const GlWindow window(GetParam(), kSmall);
    EXPECT_TRUE(showsFrame(window));
    whitenScreen();
    // From here each allocation fails, so the move to 80 x 50 cannot get its buffers. Drawing and
    // reading then have to do nothing, as the old buffers are too small for the window.
    host::failAllocation(0, host::kAlways);
    MoveWindow(window.window, 13, 7, 80, 50, FALSE);
    fillViewport(0, 1);
    drawFrame(window);
    window.read();
    EXPECT_FALSE(window.swap());
    EXPECT_TRUE(screenShowsFrames({}));
    EXPECT_TRUE(host::takeDebuggerOutput().starts_with("OGL ERR:Mem: Update: Realloc failed\n"));
    host::clearFaults();
    // There is no second move. The next frame has to retry the resize by itself and then draw at
    // 80 x 50.
    EXPECT_TRUE(showsFrame(window));
}

TEST_P(UnannouncedChange, ADisplayOfAnotherDepthIsNeverOverrun) {
    const GlWindow window(GetParam(), {.width = 37, .height = 29, .x = 13, .y = 7, .displayBits = 32});
    for (const int bits : {16, 8, 24, 32}) {
        SCOPED_TRACE(bits);
        glBegin(GL_POINTS);
        // The mode changes between glBegin and glEnd, when the driver has already begun a
        // primitive for the old depth.
        host::setDisplayMode({800, 600, bits});
        glEnd();
        for (const GLenum buffer : {GL_FRONT, GL_BACK}) {
            glDrawBuffer(buffer);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            fillViewport(0, 1);
        }
        window.swap();
        const Image screen = host::readScreen(kScreenCorner);
        // The window was opened at 32 bits, and each road draws again at that depth. At 16 bits
        // only the chip does. In the other cases nothing is drawn, and all 96 x 64 pixels stay
        // black.
        const bool draws = bits == 32 || (bits == 16 && GetParam() == Road::Chip);
        EXPECT_EQ(std::ranges::count(screen.pixels, kGreen), draws ? 37 * 29 : 0);
        EXPECT_EQ(std::ranges::count(screen.pixels, Rgba{0, 0, 0, 255}), 96 * 64 - (draws ? 37 * 29 : 0));
        EXPECT_TRUE(host::videoMemoryGuardsIntact());
    }
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

TEST_P(UnannouncedChange, ADestroyedWindowServesItsContextsUntilTheLastLetsGo) {
    const GlWindow window(GetParam(), kSmall);
    const HGLRC second = wglCreateContext(window.dc);
    host::Thread other;
    other.run([&] { EXPECT_TRUE(wglMakeCurrent(window.dc, second)); });
    fillViewport(1, 0);
    DestroyWindow(window.window);
    whitenScreen();

    const auto drawAndRelease = [] {
        for (const GLenum buffer : {GL_BACK, GL_FRONT}) {
            glDrawBuffer(buffer);
            fillViewport(0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
        // The primary, the back and the depth surface. The second thread finds them all as well,
        // although the first has let go by then, because its own context still holds the drawable.
        EXPECT_EQ(host::liveSurfaces().size(), 3u);
        EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    };
    EXPECT_FALSE(window.swap());
    drawAndRelease();
    other.run(drawAndRelease);
    // With the last context gone only the primary is left, and the window's clipper has been
    // released with the buffers.
    EXPECT_EQ(host::liveSurfaces().size(), 1u);
    EXPECT_EQ(host::liveClippers(), 0);
    EXPECT_TRUE(screenShowsFrames({}));
}

// Each context has its own scissor box, though the drawable keeps only one.
TEST_P(UnannouncedChange, AnotherContextsScissorBoxDoesNotApply) {
    const GlWindow window(GetParam(), {.doubleBuffer = false});
    glDisable(GL_DITHER);
    fillViewport(1, 0);
    host::Thread().run([&] {
        wglMakeCurrent(window.dc, wglCreateContext(window.dc));
        glEnable(GL_SCISSOR_TEST);
        // If this box stayed in force for the first context, the green fill below would reach 16
        // pixels of the window and no more.
        glScissor(0, 0, 4, 4);
        wglDeleteContext(wglGetCurrentContext());
    });
    fillViewport(0, 1);
    EXPECT_TRUE(isAll(window, kGreen));
}

// The viewport and the box hold the same rows only if one is counted from the top and the other from the bottom.
TEST_P(UnannouncedChange, AScissorBoxOppositeTheViewportLetsNothingThrough) {
    const GlWindow window(GetParam());
    glDisable(GL_DITHER);
    fillViewport(1, 0);
    // Counted from the bottom, the viewport takes rows 0 to 31 and the box rows 32 to 63. They
    // share none, so the red must survive.
    glViewport(0, 0, 64, 32);
    glScissor(0, 32, 64, 32);
    glEnable(GL_SCISSOR_TEST);
    fillViewport(0, 1);
    EXPECT_TRUE(isAll(window, kRed));
}

INSTANTIATE_TEST_SUITE_P(, UnannouncedChange, testing::Values(Road::Chip, Road::Generic, Road::Mmx),
                         [](const auto& info) { return roadName(info.param); });

TEST(ModeChange, EveryThreadsTexturesAreLoadedAgain) {
    const auto drawTextured = [](const GlWindow& window) {
        glRectf(-1, -1, 1, 1);
        window.swap();
        EXPECT_EQ(window.shownPixel(5, 5), 0x07E0u);
    };
    const auto openTextured = [&](int x) {
        auto window = std::make_unique<GlWindow>(WindowConfig{.x = x});
        const std::vector<Rgba> texels(8 * 8, kGreen);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        // The default filter wants mipmaps. With level 0 alone the texture would be incomplete,
        // and OpenGL would draw as if texturing were off.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_DITHER);
        drawTextured(*window);
        return window;
    };
    host::Thread other;
    std::unique_ptr<GlWindow> mine = openTextured(0), theirs;
    other.run([&] { theirs = openTextured(100); });
    for (const bool newMode : {true, false}) {
        newMode ? host::setDisplayMode({1024, 768, 16}) : host::loseSurfaces();
        host::engine().clearCounts();
        drawTextured(*mine);
        other.run([&] { drawTextured(*theirs); });
        // Two rectangles of two triangles each. The green pixel shows that the texels are back,
        // and this count shows that the engine drew them for both threads.
        EXPECT_EQ(host::engine().counts().triangles, 4);
    }
    // Windows lets only the thread that created a window destroy it, so this one is closed on its
    // own thread.
    other.run([&] { theirs.reset(); });
}

TEST(ModeChange, APrimaryThatCannotBeCreatedIsTriedAgain) {
    const GlWindow window(kSmall);
    host::failCall("CreateSurface", {.times = host::kAlways});
    host::setDisplayMode({640, 480, 16});
    drawFrame(window);
    window.swap();
    EXPECT_NE(host::takeDebuggerOutput().find("RestoreSurface: CreateSurface (primary)"), std::string::npos);
    // The display mode is not changed again. The next frame must itself try to create the primary
    // once more.
    host::clearFaults();
    EXPECT_TRUE(showsFrame(window));
}

TEST(Threads, TwoDrawAndSwapWhileAThirdMovesTheirWindows) {
    GlWindow left(kSmall), right({.width = 37, .height = 29, .x = 55, .y = 20});
    // A context can be current on one thread at a time, so this thread lets go before the others
    // bind the windows.
    wglMakeCurrent(nullptr, nullptr);
    std::atomic<int> drawing = 2;
    const auto drawFrames = [&drawing](const GlWindow* window, GLenum buffer) {
        window->makeCurrent();
        glDrawBuffer(buffer);
        for (int frame = 0; frame < 20; ++frame) {
            glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            (frame % 2 ? glEnable : glDisable)(GL_STENCIL_TEST);  // each road in turn
            glRectf(-1, -1, 1, 1);
            window->swap();
        }
        glDrawBuffer(GL_BACK);
        // The release comes before the count goes down, so no context is still bound when the
        // moving loop sees 0.
        wglMakeCurrent(nullptr, nullptr);
        --drawing;
    };
    host::Thread first, second;
    first.start([&] { drawFrames(&left, GL_BACK); });
    second.start([&] { drawFrames(&right, GL_FRONT); });
    for (int step = 0; drawing; ++step) {
        // The divisors differ, so position and size run through many combinations: x from -9 to
        // 37, y from -9 to 21, widths from 14 to 36 and heights from 11 to 27. The windows cross
        // the screen's edges and each other while the others draw.
        MoveWindow((step % 2 ? left : right).window, step % 47 - 9, step % 31 - 9, 14 + step % 23, 11 + step % 17,
                   FALSE);
    }
    first.wait();
    second.wait();
    ASSERT_TRUE(left.makeCurrent());
    EXPECT_TRUE(showsFrame(left));
    EXPECT_EQ(host::takeDebuggerOutput(), "");
}

TEST(SteadyFrame, AllocatesNothing) {
    const GlWindow window(kSmall);
    // The first frame may still allocate what is kept afterwards. The count is taken after it, and
    // the second, equal frame must not add to it.
    EXPECT_TRUE(showsFrame(window));
    const int allocations = host::callCount("GlobalAlloc");
    EXPECT_TRUE(showsFrame(window));
    EXPECT_EQ(host::callCount("GlobalAlloc"), allocations);
}

}  // namespace
}  // namespace sarne::test
