// Hostile calls in the pixel formats that the chip does not offer, in windows and in memory bitmaps.
#include "tests/support/test_device.h"
#include "tests/whole/hostile_program.h"

namespace sarne::test::hostile {
namespace {

class HostileCallsInOtherFormats : public testing::TestWithParam<Road> {};

TEST_P(HostileCallsInOtherFormats, DoNoHarm) {
    // Nine entries against two kinds of target: as 9 is odd, each entry meets a window and a
    // bitmap within 18 rounds.
    constexpr Pixels kPixels[] = {Pixels::Index8,   Pixels::Rgb332,   Pixels::Rgb888,
                                  Pixels::Argb1555, Pixels::Index8,   Pixels::Xrgb8888,
                                  Pixels::Xrgb1555, Pixels::Argb8888, Pixels::Rgb565};
    // Odd sizes make rows need padding, 111 bytes to 112 at three bytes a pixel.
    constexpr int kWidth = 37, kHeight = 23;
    selectRoad(GetParam());
    playRounds(runLength(12000), [&](int round, Journal& journal) {
        // Distinct for each round and road. The format is drawn from the complement, apart from
        // the program's own sequence.
        const uint32_t stream = round << 8 | 0x80 | static_cast<int>(GetParam());
        Random random(~stream);
        TestFormat format{.pixels = kPixels[round % std::size(kPixels)], .depthBits = random.pick({0, 16, 16, 24, 32})};
        // After the hostile calls a plain clear must store 0 and a plain triangle something else.
        // This relies on runProgram having calmed the context before it returns.
        const auto expectDrawing = [&](const auto& firstPixel) {
            glClearColor(0, 0, 0, 0);
            glClearIndex(0);
            glClear(GL_COLOR_BUFFER_BIT);
            EXPECT_EQ(firstPixel(), 0u);
            coverWindow(kWidth, kHeight);
            EXPECT_NE(firstPixel(), 0u);
        };
        if (round % 2) {
            const BitmapTarget target(format, kWidth, kHeight, random.oneIn(2));
            // A bitmap has no buffers to swap, so nothing happens between frames.
            runProgram(stream, journal, [] {});
            expectDrawing([&] { return target.pixel(0, 0); });
        } else {
            format.doubleBuffer = random.oneIn(2);
            const GlWindow window(withFormat(format, {.width = kWidth, .height = kHeight}));
            runProgram(stream, journal, [&] { window.swap(); });
            // The comma expression finishes and swaps first, so the value read is the one on the
            // screen.
            expectDrawing([&] { return glFinish(), window.swap(), window.shownPixel(0, 0); });
            EXPECT_TRUE(host::videoMemoryGuardsIntact());
        }
    });
}

INSTANTIATE_TEST_SUITE_P(, HostileCallsInOtherFormats, testing::Values(Road::Generic, Road::Integer, Road::Mmx),
                         [](const auto& test) { return roadName(test.param); });

}  // namespace
}  // namespace sarne::test::hostile
