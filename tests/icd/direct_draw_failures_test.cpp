// Each DirectDraw call in a window's life fails in turn: the log names the step, and the window draws again afterwards.
#include <array>
#include <set>
#include <sstream>

#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

bool showsFrame(const GlWindow& window) {
    host::fillScreen(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glRectf(-1, -1, 1, 1);
    window.swap();
    return window.shownPixel(3, 3) == 0xFFFF;
}

void liveThroughResizeLossAndNewMode(const GlWindow& window) {
    showsFrame(window);
    MoveWindow(window.window, 4, 4, 9, 8, FALSE);
    showsFrame(window);
    host::loseSurfaces();
    window.swap();
    showsFrame(window);
    // The driver heeds only the first report of a new mode. The top window gets that, so the swap meets old surfaces.
    const HWND top = host::createWindow(40, 0, 1, 1);
    host::setDisplayMode({host::displayMode().width == 48 ? 56 : 48, 32, 16});
    DestroyWindow(top);
    window.swap();
    showsFrame(window);
}

// The steps of the lines that report the injected result.
void collectSteps(std::set<std::string>& steps) {
    constexpr std::string_view kStart = "WGL Message:WGL: ", kEnd = ": DDERROR = DDERR_EXCEPTION";
    std::istringstream log(host::takeDebuggerOutput());
    for (std::string line; std::getline(log, line);) {
        if (!line.starts_with(kStart) || !line.ends_with(kEnd)) continue;
        steps.insert(line.substr(kStart.size(), line.size() - kStart.size() - kEnd.size()));
    }
}

struct FailingCall {
    const char* name;
    std::set<std::string> steps;
};

class DirectDrawFailure : public testing::TestWithParam<FailingCall> {};

TEST_P(DirectDrawFailure, IsLoggedAndPasses) {
    host::setDisplayMode({48, 32, 16});
    ASSERT_TRUE(host::loadDriver());
    std::set<std::string> steps;
    for (int skip = 0, failures = -1; failures != host::failureCount(); ++skip) {
        failures = host::failureCount();
        host::failCall(GetParam().name, {.skip = skip, .times = 2, .result = DDERR_EXCEPTION});
        const GlWindow window({.width = 8, .height = 8, .x = 4, .y = 4});
        glEnable(GL_DEPTH_TEST);
        glViewport(0, 0, 8, 8);
        liveThroughResizeLossAndNewMode(window);
        host::clearFaults();
        EXPECT_TRUE(showsFrame(window)) << "after call " << skip;
        collectSteps(steps);
    }
    EXPECT_EQ(steps, GetParam().steps);
}

const FailingCall kFailingCalls[] = {
    {"Lock",
     {"__wglInitDDrawPrimary: Lock", "UpdatePrimary: Lock", "DDraw: LockPrimary: Lock", "DDraw: Lock",
      "DDraw: RestoreSurface: Get Video Base 1"}},
    {"Unlock",
     {"__wglInitDDrawPrimary: Unlock", "UpdatePrimary: Unlock", "DDraw: UnlockPrimary", "DDraw: Lock(2)",
      "DDraw: RestoreSurface: Get Video Base 2"}},
    {"GetDisplayMode", {"__wglInitDDrawPrimary: GetPixelFormat", "__wglDDrawRestoreSurface: GetDisplayMode"}},
    {"CreateSurface", {"DDraw: RestoreSurface: CreateSurface (primary)", "DDraw: RestoreSurface: CreateSurface"}},
    {"GetSurfaceDesc", {"DDraw: RestoreSurface: GetSurfaceDesc"}},
    {"IsLost", {"DDraw: RestoreSurface: IsLost"}},
    {"Restore", {"DDraw: RestoreSurface: Restore: failed"}},
    {"CreateClipper", {"Update: CreateClipper"}},
    {"SetHWnd", {"Update: SetHWND"}},
    {"IsClipListChanged", {"DDraw: UpdateClipList: IsClipListChanged"}},
    {"GetClipList", {"DDraw: UpdateClipList: GetClipList (1)", "DDraw: UpdateClipList: GetClipList (2)"}},
};

INSTANTIATE_TEST_SUITE_P(, DirectDrawFailure, testing::ValuesIn(kFailingCalls),
                         [](const auto& info) { return info.param.name; });

// While IsLost fails, the driver cannot learn from the screen that the display has gone from 32 to 16 bits a pixel, and
// sizes new back and depth surfaces for the old depth. Drawing must not reach past them, and once the system answers
// again the window must draw as before.
TEST(UnheardModeChange, SurfacesMadeForTheOldDepthAreNotOverrun) {
    host::setDisplayMode({48, 32, 32});
    const GlWindow window({.width = 24, .height = 16, .x = 4, .y = 4, .displayBits = 32});
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, 24, 16);
    const auto drawFrame = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glRectf(-1, -1, 1, 1);
        glDrawPixels(1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, std::array{0.5f}.data());
        window.swap();
    };
    drawFrame();
    host::failCall("IsLost", {.times = host::kAlways});
    host::setDisplayMode({48, 32, 16});
    MoveWindow(window.window, 5, 4, 24, 16, FALSE);  // a resize makes the surfaces anew
    for (int frame = 0; frame < 3; ++frame) drawFrame();
    EXPECT_TRUE(host::videoMemoryGuardsIntact());

    host::clearFaults();
    host::setDisplayMode({48, 32, 32});
    drawFrame();
    drawFrame();
    EXPECT_EQ(window.shownPixel(3, 3) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(host::videoMemoryGuardsIntact());
}

}  // namespace
}  // namespace sarne::test
