// Bitmaps, through the renderer that serves every state.
#include <climits>
#include <cmath>
#include <set>

#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels litPixels(const GlWindow& window) {
    const Image image = window.read();
    Pixels lit;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (colorDistance(image.window(x, y), {}) > 0) lit.emplace(x, y);
        }
    }
    return lit;
}

std::pair<long, long> rasterPosition() {
    float position[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
    return {std::lround(position[0]), std::lround(position[1])};
}

// The stencil test passes everything, and keeps the chip's shortcuts away.
class Bitmaps : public testing::Test {
protected:
    Bitmaps() {
        window.usePixelCoordinates();
        glEnable(GL_STENCIL_TEST);
        glDisable(GL_DITHER);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Nine pixels wide, so that a row ends inside a byte: (0, 0), (8, 0) and (1, 1) are set.
    static constexpr GLubyte kImage[] = {0x80, 0xFF, 0, 0, 0x40, 0x00};

    GlWindow window{WindowConfig{.width = 16, .height = 16}};
};

TEST_F(Bitmaps, BitsLandAtThePositionLessTheOriginAndInsideTheClipBox) {
    glRasterPos2f(5.25, 6.25);
    // The lower left corner is (5.25 - 2, 6.25 - 1), rounded down to (3, 5). The last seven bits
    // of 0xFF lie past the ninth pixel and must not show. The move then leaves the position at
    // (-2.75, 10.25).
    glBitmap(9, 2, 2, 1, -8, 4, kImage);
    EXPECT_EQ(litPixels(window), (Pixels{{3, 5}, {11, 5}, {4, 6}}));
    EXPECT_EQ(rasterPosition(), std::pair(-3l, 10l));

    glClear(GL_COLOR_BUFFER_BIT);
    // Starts at x = -3, so just its bit 8 is in view, at (5, 10). The move to (15.25, 15.25)
    // leaves the next bitmap one visible pixel, (15, 15).
    glBitmap(9, 2, 0, 0, 18, 5, kImage);
    glBitmap(9, 2, 0, 0, 0, 0, kImage);
    for (float origin : {1e30f, -3e9f, -2147477000.0f, NAN}) glBitmap(9, 2, origin, origin, 0, 0, kImage);
    EXPECT_EQ(litPixels(window), (Pixels{{5, 10}, {15, 15}}));
}

TEST_F(Bitmaps, FragmentsTakeTheRasterColorTextureFogAndDepth) {
    const GLubyte texels[] = {255, 0, 255, 0, 255, 255};
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const float blue[] = {0, 0, 1, 1};
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, blue);
    for (GLenum capability : {GL_TEXTURE_1D, GL_FOG, GL_DEPTH_TEST}) glEnable(capability);

    glColor3f(1, 1, 0);
    // s / q = 0.75 picks the second texel, (0, 255, 255), which turns the yellow raster colour
    // green; undivided, s = 3 would wrap round to the first. Fog at distance 0.25 keeps three
    // quarters of that and adds a quarter of blue, hence (0, 191, 64). The depth is (0.25 + 1) /
    // 2.
    glTexCoord4f(3, 0, 0, 4);
    glRasterPos3f(2.5, 2.5, -0.25);
    // glRasterPos has already latched yellow, so this red must not reach the bitmap.
    glColor3f(1, 0, 0);
    glBitmap(9, 2, 0, 0, 0, 0, kImage);

    EXPECT_LE(colorDistance(window.read().window(2, 2), {0, 191, 64}), 4);
    float depth;
    glReadPixels(2, 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_NEAR(depth, 0.625, 0.001);
}

TEST_F(Bitmaps, ThePositionMovesWheneverItIsValid) {
    GLuint hits[4];
    glSelectBuffer(4, hits);
    // Each case moves (1, 2) by (5, 1), even where nothing can be drawn. A row of INT_MAX bits
    // takes 2^28 bytes, so sixteen rows take 2^32, just past what 32 bits can count.
    const std::pair<GLenum, std::function<void()>> cases[] = {
        {GL_NO_ERROR, [] { glBitmap(0, 0, 0, 0, 5, 1, nullptr); }},
        {GL_NO_ERROR, [] { glRenderMode(GL_SELECT), glBitmap(9, 2, 0, 0, 5, 1, kImage), glRenderMode(GL_RENDER); }},
        {GL_OUT_OF_MEMORY, [] { glBitmap(INT_MAX, 16, 0, 0, 5, 1, kImage); }},
        {GL_OUT_OF_MEMORY, [] { host::failAllocation(), glBitmap(9, 2, 0, 0, 5, 1, kImage); }},
    };
    for (const auto& [error, command] : cases) {
        glRasterPos2i(1, 2);
        command();
        EXPECT_EQ(glGetError(), error);
        EXPECT_EQ(rasterPosition(), std::pair(6l, 3l));
    }
    // x = -1 is outside the view and makes the position invalid. The bitmap may then neither draw
    // nor move it, so it still reads (6, 3) from the last case.
    glRasterPos2i(-1, 2);
    glBitmap(9, 2, 0, 0, 5, 1, kImage);
    EXPECT_EQ(rasterPosition(), std::pair(6l, 3l));
    EXPECT_EQ(litPixels(window), Pixels{});
}

}  // namespace
}  // namespace sarne::test
