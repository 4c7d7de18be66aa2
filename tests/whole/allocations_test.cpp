// Every request for memory fails in turn. The driver may report that or do without; either way the next attempt gives
// the picture of an undisturbed run, and nothing stays behind.
#include <algorithm>

#include "tests/support/resources.h"
#include "tests/whole/workload.h"

namespace sarne::test {
namespace {

// What could not be had may have sent the scene down another road.
constexpr Tolerance kAcrossRoads{.channel = 17};

struct Shortage {
    const char* call;
    int times;  // more than once: nothing is to be had until the step is over
};

constexpr Shortage kShortages[] = {{"GlobalAlloc", 1},    {"GlobalAlloc", host::kAlways},
                                   {"CreateSurface", 1},  {"CreateSurface", host::kAlways},
                                   {"VirtualProtect", 1}, {"VirtualProtect", host::kAlways}};

// Whether the application or its developer is told that the step has failed.
bool reportsFailure(const Step& step, const GlWindow& window) {
    const bool refused = !step(window);
    glFlush();
    const GLenum error = glGetError();
    const bool logged = !host::takeDebuggerOutput().empty();
    return refused || error != GL_NO_ERROR || logged;
}

// Only the step that fails is tried again, so whatever it leaves undone shows in the picture.
Image runToTheEnd(const Workload& workload, const GlWindow& window) {
    for (const Step& step : workload.steps) {
        const int failures = host::failureCount();
        const bool reported = reportsFailure(step, window);
        if (host::failureCount() != failures) host::clearFaults();
        if (!reported) continue;
        EXPECT_NE(host::failureCount(), failures) << "step " << &step - workload.steps.data() << " fails by itself";
        EXPECT_FALSE(reportsFailure(step, window)) << "step " << &step - workload.steps.data() << " fails again";
    }
    host::clearFaults();
    EXPECT_TRUE(window.swap());
    return window.shown();
}

// Runs `attempt` with the first, the second ... call failing, until a run makes fewer calls than that.
template <class Attempt>
int failEachCall(const Shortage& shortage, Attempt attempt) {
    for (int skip = 0;; ++skip) {
        SCOPED_TRACE(testing::Message() << shortage.call << " number " << skip << " fails, times " << shortage.times);
        const int failures = host::failureCount();
        attempt([&] { host::failCall(shortage.call, {skip, shortage.times, DDERR_OUTOFVIDEOMEMORY}); });
        if (host::failureCount() == failures || testing::Test::HasFailure()) return skip;
    }
}

class EveryAllocation : public testing::TestWithParam<std::tuple<Road, size_t>> {};

TEST_P(EveryAllocation, MayFailInTheWorkload) {
    const auto [road, index] = GetParam();
    const Workload& workload = workloads()[index];
    selectRoad(road);
    const auto run = [&](auto arm) {
        const GlWindow window(kWorkloadWindow);
        glDisable(GL_DITHER);
        host::fillScreen(0x8410);
        arm();
        return runToTheEnd(workload, window);
    };
    const Image expected = run([] {});
    ASSERT_NE(std::ranges::count(expected.pixels, Rgba{0, 0, 0, 255}), std::ssize(expected.pixels));
    const auto resources = heldResources();

    for (const Shortage& shortage : kShortages) {
        failEachCall(shortage, [&](auto arm) {
            EXPECT_TRUE(picturesMatch(run(arm), expected, kAcrossRoads));
            EXPECT_EQ(heldResources(), resources);
            EXPECT_TRUE(host::videoMemoryGuardsIntact());
        });
    }
    EXPECT_GT(host::failureCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(, EveryAllocation,
                         testing::Combine(testing::Values(Road::Chip, Road::Mmx),
                                          testing::Range(size_t{0}, workloads().size())),
                         [](const auto& info) {
                             return roadName(std::get<0>(info.param)) + workloads()[std::get<1>(info.param)].name;
                         });

// From a window without a pixel format to its first picture. Whatever is refused works at the second attempt.
TEST(EveryAllocationOnTheWayToAPicture, MayFail) {
    const auto twice = [](auto call) {
        auto result = call();
        if (result) return result;
        host::clearFaults();
        return call();
    };
    const GlWindow source({.x = 100});
    glEnable(GL_DEPTH_TEST);
    glColor3f(0, 0, 1);
    glNewList(1, GL_COMPILE);
    glRectf(-1, -1, 1, 1);
    glEndList();
    wglMakeCurrent(nullptr, nullptr);
    const auto resources = heldResources();
    for (const Shortage& shortage : kShortages) {
        const int calls = failEachCall(shortage, [&](auto arm) {
            const HWND window = host::createWindow(0, 0, 8, 8);
            const HDC dc = GetDC(window);
            SendMessageA(window, WM_WINDOWPOSCHANGED, 0, 0);  // has the list of pixel formats built anew
            host::fillScreen(0);
            arm();
            constexpr int kDoubleBufferedWithDepth = 4;
            ASSERT_TRUE(twice([&] { return SetPixelFormat(dc, kDoubleBufferedWithDepth, nullptr); }));
            const HGLRC context = twice([&] { return wglCreateContext(dc); });
            ASSERT_TRUE(twice([&] { return wglShareLists(source.context, context); }));
            ASSERT_TRUE(twice([&] { return wglCopyContext(source.context, context, GL_ALL_ATTRIB_BITS); }));
            ASSERT_TRUE(twice([&] { return wglMakeCurrent(dc, context); }));
            host::clearFaults();

            glClear(GL_DEPTH_BUFFER_BIT);
            glCallList(1);
            EXPECT_TRUE(SwapBuffers(dc));
            EXPECT_EQ(host::screenPixel(7, 7), 0x1Fu);
            wglDeleteContext(context);
            ReleaseDC(window, dc);
            DestroyWindow(window);
            EXPECT_EQ(heldResources(), resources);
        });
        EXPECT_GT(calls, 0);
    }
}

// The fill routine is generated once for the process, at the first clear of system memory.
TEST(FillRoutine, IsDoneWithoutWhenItsPageCannotBeMadeExecutable) {
    host::limitVideoMemory(0);
    const GlWindow window;
    host::failCall("VirtualProtect");
    glDisable(GL_DITHER);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    window.swap();
    EXPECT_EQ(host::failureCount(), 1);
    EXPECT_EQ(std::ranges::count(window.shown().pixels, Rgba{0, 0, 255, 255}), 64 * 64);
}

}  // namespace
}  // namespace sarne::test
