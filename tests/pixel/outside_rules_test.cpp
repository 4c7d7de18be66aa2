// Pixel commands as a program written against OpenGL alone uses them, compared across the roads and buffer depths.
#include <cmath>

#include "tests/pixel/images.h"

namespace sarne::test {
namespace {

// A bitmap's lower left corner is (floor(xr - xo), floor(yr - yo)). With dithering off, bitmaps are stored straight
// into a 16-bit buffer and go through the fragment operations in a 32-bit one: both must agree.
TEST(OutsideBitmaps, CornersAreTheFloorOfTheRasterPositionInEveryBuffer) {
    for (const int displayBits : {16, 32}) {
        GlWindow window({.width = 16, .height = 16, .displayBits = displayBits});
        window.usePixelCoordinates();
        glDisable(GL_DITHER);
        const uint8_t bits[] = {0x80, 0, 0, 0};
        const struct {
            float x, y, xorig, yorig;
        } cases[] = {
            {3, 3, 0, 0}, {3.7f, 2.2f, 0, 0}, {3.2f, 2.8f, 0, 0}, {3.7f, 2.2f, -0.5f, 1.5f}, {5, 5, 0.25f, 0.75f}};
        for (const auto& c : cases) {
            glClear(GL_COLOR_BUFFER_BIT);
            glRasterPos2f(c.x, c.y);
            glBitmap(1, 1, c.xorig, c.yorig, 0, 0, bits);
            const int x = int(std::floor(double(c.x) - c.xorig)), y = int(std::floor(double(c.y) - c.yorig));
            const auto pixels = readImage(0, 0, 16, 16);
            for (int at = 0; at < 256; ++at) {
                EXPECT_EQ(pixels[at].r, at == y * 16 + x ? 255 : 0)
                    << displayBits << " bits, " << c.x << "," << c.y << " at " << at % 16 << "," << at / 16;
            }
        }
    }
}

}  // namespace
}  // namespace sarne::test
