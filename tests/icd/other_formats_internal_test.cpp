// Drawables in the formats that only the test device offers: other pixel sizes, and memory bitmaps.
#include "tests/support/test_device.h"

namespace sarne::test {
namespace {

// Draws one small scene in each of six pixel formats, into windows and into memory bitmaps, and
// compares raw pixel values. drawScene() issues the commands, and expectScene() reads the result
// through a callback that counts rows from the bottom, so one check serves either kind of target.
// Pixel coordinates have to be set before the scene is drawn.
struct FormatCase {
    Pixels pixels;
    uint32_t red, blue;  // the index format draws with indexes 5 and 9
};

constexpr FormatCase kFormats[] = {
    {Pixels::Index8, 5, 9},         {Pixels::Rgb332, 0xE0, 0x03},     {Pixels::Xrgb1555, 0x7C00, 0x1F},
    {Pixels::Rgb565, 0xF800, 0x1F}, {Pixels::Rgb888, 0xFF0000, 0xFF}, {Pixels::Xrgb8888, 0xFF0000, 0xFF},
};

// Blue everywhere but for a red rectangle in the lower left corner. A farther one over it must fail the depth test.
void drawScene() {
    // Colour and index are both set for each step, so the same commands serve the RGB formats and
    // the index format. Dithering is switched off below because the comparison is exact.
    glClearColor(0, 0, 1, 0);
    glClearIndex(9);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_DITHER);
    glColor4f(1, 0, 0, 0);
    glIndexi(5);
    glRecti(0, 0, 10, 6);
    glColor4f(0, 1, 0, 0);
    glIndexi(7);
    glTranslatef(0, 0, -0.5f);
    glRecti(0, 0, 10, 6);
    // Takes back the translation. Without this each further call would draw its first rectangle
    // another 0.5 away in depth.
    glLoadIdentity();
}

template <class PixelAt>
void expectScene(const FormatCase& format, int width, int height, PixelAt pixelAt) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // An ASSERT leaves the function at the first wrong pixel, so one fault does not report
            // hundreds of others.
            ASSERT_EQ(pixelAt(x, y), x < 10 && y < 6 ? format.red : format.blue)
                << "format " << static_cast<int>(format.pixels) << " at " << x << ", " << y;
        }
    }
}

TEST(EveryFormat, DrawsIntoAnUnalignedWindowAndNowhereElse) {
    for (const FormatCase& format : kFormats) {
        for (const bool doubleBuffer : {false, true}) {
            selectRoad(Road::Chip);
            // The window covers columns 13 to 33 of the screen, so neither side falls on a
            // multiple of 4, and drawing by whole aligned units would spill over.
            const GlWindow window(
                withFormat({format.pixels, doubleBuffer}, {.width = 21, .height = 9, .x = 13, .y = 7}));
            host::fillScreen(0);
            window.usePixelCoordinates();
            drawScene();
            doubleBuffer ? void(window.swap()) : glFlush();
            // The window's rows count from the top and the scene's from the bottom. With 9 rows,
            // scene row 0 is window row 8.
            expectScene(format, 21, 9, [&](int x, int y) { return window.shownPixel(x, 8 - y); });
            // Looks at the column on either side, from one row above the window to one below. They
            // must still hold the 0 that the screen was filled with.
            for (int row = -1; row <= 9; ++row) EXPECT_EQ(window.shownPixel(-1, row) | window.shownPixel(21, row), 0u);
            EXPECT_TRUE(host::videoMemoryGuardsIntact());
        }
    }
}

TEST(EveryFormat, DrawsIntoABitmapOfEitherRowOrderAndFollowsTheSelection) {
    for (const FormatCase& format : kFormats) {
        BitmapTarget target({format.pixels}, 13, 9, false);
        for (int round = 0; round < 2; ++round) {
            target.usePixelCoordinates();
            drawScene();
            expectScene(format, target.width, target.height, [&](int x, int y) { return target.pixel(x, y); });
            // Replaces the bitmap by a larger one of the other row order under the same DC. The
            // second round has to draw into it with the new size, which is why pixel coordinates
            // are set again at the start of each round.
            target.selectBitmap(35, 17, true);
            ASSERT_TRUE(target.makeCurrent());
        }
        EXPECT_FALSE(SwapBuffers(target.dc));
    }
    // Drawing into memory bitmaps must leave the engine idle, whatever the format.
    EXPECT_EQ(host::engine().counts().primitives() + host::engine().counts().fills, 0);
}

}  // namespace
}  // namespace sarne::test
