// Random calls of all commands, with bad enumerants, absurd sizes, NaN and infinities among the arguments. Nothing may
// crash, hang, leak or touch memory that is not its own, and the context must still draw. SARNE_LENGTH counts the calls
// of one test.
#include <algorithm>
#include <cstring>

#include "tests/support/gl_window.h"
#include "tests/whole/hostile_program.h"

namespace sarne::test::hostile {
namespace {

constexpr uint8_t kForeignByte = 0x5A;

bool untouched(const uint8_t* bytes, size_t count) {
    return count == 0 || (bytes[0] == kForeignByte && std::memcmp(bytes, bytes + 1, count - 1) == 0);
}

// Another program's video memory.
class ForeignSurface {
public:
    explicit ForeignSurface(size_t bytes) : bytes_(bytes), memory_(host::allocateVideoMemory(bytes)) {
        std::memset(memory_, kForeignByte, bytes);
    }
    ~ForeignSurface() {
        host::finishEngine();
        EXPECT_TRUE(untouched(memory_, bytes_)) << "another program's surface was written";
        host::freeVideoMemory(memory_);
    }

private:
    size_t bytes_;
    uint8_t* memory_;
};

// Wipes what the window may draw on, after which the whole screen must look as it did at first.
bool drewOnlyInside(HWND window) {
    host::finishEngine();
    const host::DisplayMode mode = host::displayMode();
    uint8_t* screen = host::videoMemory().data();
    for (const RECT& rect : host::visibleRegion(window)) {
        for (int y = rect.top; y < rect.bottom; ++y) {
            std::memset(screen + y * mode.pitch() + rect.left * mode.bytesPerPixel(), kForeignByte,
                        (rect.right - rect.left) * mode.bytesPerPixel());
        }
    }
    return untouched(screen, mode.pitch() * mode.height);
}

void expectDrawing(const GlWindow& window) {
    coverWindow(window.width(), window.height());
    window.swap();
    for (const RECT& rect : host::visibleRegion(window.window)) {
        const Image shown = host::readScreen(rect);
        EXPECT_EQ(std::ranges::count(shown.pixels, Rgba{255, 0, 255, 255}), std::ssize(shown.pixels))
            << "the context no longer draws";
    }
}

// Every other window hangs over a corner of the screen. A long one makes the chip split its triangles, or is
// wider than any viewport.
WindowConfig windowFor(Road road, int round, Random& random) {
    WindowConfig config{.width = random.between(24, 48), .height = random.between(16, 32)};
    if (random.oneIn(12)) config = random.pick<WindowConfig>({{1100, 4}, {4, 1100}, {2200, 4}});
    config.displayBits = road <= Road::Generic && round / 2 % 2 ? 32 : 16;
    config.doubleBuffer = (round + round / 4) % 2;
    config.depth = !random.oneIn(6);
    if (road == Road::Chip && round % 3 == 2) {  // the driver sets up triangles itself for this one
        config.className = "ctkLibWClass";
        config.title = "Conform Test";
    }
    if (random.oneIn(2)) {
        const RECT screen = host::screenRect();
        config.x = random.pick<int>({-7, std::max<int>(screen.right - config.width + 7, -1100)});
        config.y = random.pick<int>({-3, screen.bottom - config.height + 3});
    }
    return config;
}

void playRound(Road road, uint32_t stream, int round, Journal& journal) {
    Random random(~stream);
    const WindowConfig config = windowFor(road, round, random);
    const GlWindow window(config);
    const HWND cover = round % 4 == 3 ? nullptr : host::createWindow(config.x + 11, config.y + 2, 9, 7);
    host::fillScreen(kForeignByte * 0x01010101u);
    bool chipDrewTheCover = false;
    {
        // Textures get what lies between the two, which at times is too little.
        const ForeignSurface neighbour(1 << 16);
        uint8_t* textureRoom = host::allocateVideoMemory(random.pick({1 << 12, 1 << 20}));
        const ForeignSurface distant(1 << 20);
        host::limitVideoMemory(textureRoom - host::videoMemory().data() + (1 << 20));
        host::freeVideoMemory(textureRoom);

        host::engine().setDeferred(random.oneIn(3));
        runProgram(stream, journal, [&] {
            window.swap();
            if (random.oneIn(10)) window.makeCurrent();
            if (random.oneIn(30)) host::loseSurfaces();
        });
        host::finishEngine();
        const int drawnBefore = host::engine().counts().primitives();
        expectDrawing(window);
        host::finishEngine();
        chipDrewTheCover = host::engine().counts().primitives() > drawnBefore;
        host::limitVideoMemory(host::kVideoMemoryBytes);
    }
    EXPECT_TRUE(drewOnlyInside(window.window)) << "the screen was written outside the window's visible area";
    EXPECT_TRUE(host::videoMemoryGuardsIntact());
    EXPECT_EQ(host::engine().strayAccesses(), 0u);
    // Whatever the program left behind, the chip road draws the cover with the engine wherever it has pixels to draw
    // on: the back buffer, or a part of the window on the screen. Where the driver sets up triangles itself, their
    // edges reach only so far, and a wider window is left to software.
    constexpr int kWidestHostSetUp = 2040;
    const bool hostSetsUp = config.className == "ctkLibWClass";
    const bool hasPixels = config.doubleBuffer || !host::visibleRegion(window.window).empty();
    const bool chipTakesTheCover = road == Road::Chip && !(hostSetsUp && config.width > kWidestHostSetUp) && hasPixels;
    EXPECT_EQ(chipDrewTheCover, chipTakesTheCover) << "the cover of a " << config.width << " x " << config.height
                                                   << " window at (" << config.x << ", " << config.y << ")";
    if (cover) DestroyWindow(cover);
}

struct Setting {
    Road road;
    bool vertexCache, with3dNow;  // the latter where the processor has it
};

class HostileCalls : public testing::TestWithParam<Setting> {};

TEST_P(HostileCalls, DoNoHarm) {
    const auto [road, vertexCache, with3dNow] = GetParam();
    selectRoad(road);
    if (!vertexCache) setenv("__GL_VCACHE", "0", true);
    if (!with3dNow) setenv("__GL_FORCE_K3D", "0", true);
    const int variant = static_cast<int>(road) * 4 + vertexCache * 2 + with3dNow;

    // On the DLL every register access is a trap.
    const int calls = runLength(road == Road::Chip && !host::kDriverLinkedIn ? 6000 : 16000);
    const auto enoughGotPast = [](const Journal& journal) {
        return std::ranges::count(journal.executed, 0) < kSlots / 10;
    };
    const Journal journal = playRounds(
        calls,
        [&](int round, Journal& journal) {
            playRound(road, round << 8 | variant, round + variant, journal);
            static const int idleBlocks = host::heapUsage().blocks;
            EXPECT_EQ(host::heapUsage().blocks, idleBlocks) << "a context left memory behind";
        },
        enoughGotPast);

    EXPECT_TRUE(enoughGotPast(journal)) << "too few commands got past their checks: "
                                        << std::ranges::count(journal.executed, 0) << " never did";
}

constexpr Setting kSettings[] = {{Road::Chip, true, true},     {Road::Chip, true, false},    {Road::Chip, false, true},
                                 {Road::Generic, true, false}, {Road::Generic, false, true}, {Road::Chain, true, true},
                                 {Road::Chain, false, false},  {Road::Integer, true, false}, {Road::Mmx, true, true},
                                 {Road::Mmx, false, false}};

INSTANTIATE_TEST_SUITE_P(, HostileCalls, testing::ValuesIn(kSettings), [](const auto& test) {
    return roadName(test.param.road) + (test.param.vertexCache ? "Cached" : "Uncached") +
           (test.param.with3dNow ? "" : "No3dNow");
});

}  // namespace
}  // namespace sarne::test::hostile
