// Images and bitmaps that are written straight into 16-bit buffers, and the states that must keep them from it.
#include <set>

#include "tests/chip/packets.h"

namespace sarne::test {
namespace {

constexpr int kSide = 16;

class DirectPixels : public testing::Test {
protected:
    DirectPixels() {
        window.usePixelCoordinates();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // OpenGL starts with dithering on, which would spread some of the RGB values below over
        // two neighbouring levels.
        glDisable(GL_DITHER);
        glRasterPos2i(0, 0);
    }

    static void drawColor(GLenum format, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> image;
        for (int i = 0; i < 16; ++i) image.insert(image.end(), bytes.begin(), bytes.end());
        glDrawPixels(4, 4, format, GL_UNSIGNED_BYTE, image.data());
    }

    // The distinct stored values of the 4 x 4 pixels in the lower left corner.
    std::set<uint32_t> cornerValues(bool swap = true) {
        if (swap) window.swap();
        std::set<uint32_t> values;
        // shownPixel() counts rows from the top and OpenGL from the bottom: i = 0 reads (0, 15)
        // and i = 15 reads (3, 12). An evenly coloured corner collapses to one value.
        for (int i = 0; i < 16; ++i) values.insert(window.shownPixel(i % 4, kSide - 1 - i / 4));
        return values;
    }

    using Values = std::set<uint32_t>;
    GlWindow window{{.width = kSide, .height = kSide, .x = 35}};
};

TEST_F(DirectPixels, BytesAreTruncatedOrDitheredByFormat) {
    drawColor(GL_RGB, {255, 255, 255});
    EXPECT_EQ(cornerValues(), Values{0xFFFF});
    drawColor(GL_RGBA, {0x17, 0x23, 0xF8, 0});
    // Red 23 >> 3 = 2, green 35 >> 2 = 8 and blue 248 >> 3 = 31, packed as 5-6-5 bits.
    EXPECT_EQ(cornerValues(), Values{2 << 11 | 8 << 5 | 31});

    glEnable(GL_DITHER);
    drawColor(GL_RGBA, {0x17, 0x23, 0xF8, 0});
    EXPECT_EQ(cornerValues(), Values{2 << 11 | 8 << 5 | 31});
    drawColor(GL_RGB, {255, 0, 0});
    EXPECT_EQ(cornerValues(), (Values{30 << 11, 31 << 11}));
    // 255 * 31 + 17 falls short of 31 * 256 and 255 * 31 + 34 does not, so only the thresholds 0 and 17 give 30.
    EXPECT_EQ(window.shownPixel(0, 12), 30u << 11);
    EXPECT_EQ(window.shownPixel(2, 12), 31u << 11);
    EXPECT_EQ(window.shownPixel(2, 14), 30u << 11);
}

TEST_F(DirectPixels, TheAlphaTestFindsAlphaInEachFormat) {
    glAlphaFunc(GL_GREATER, 0.5f);
    glEnable(GL_ALPHA_TEST);
    const struct {
        GLenum format;
        std::vector<uint8_t> passing, failing;
    } cases[] = {
        {GL_RGBA, {0x17, 0x23, 0x38, 200}, {255, 255, 255, 100}},
        {GL_BGRA_EXT, {0x38, 0x23, 0x17, 200}, {255, 255, 255, 100}},
        {GL_ABGR_EXT, {200, 0x38, 0x23, 0x17}, {100, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        drawColor(c.format, c.passing);
        // Alpha 200 / 255 = 0.78 passes and 100 / 255 = 0.39 fails. The failing image is white and
        // goes over the passing one, so it would show if it got through.
        drawColor(c.format, c.failing);
        EXPECT_EQ(cornerValues(), Values{2 << 11 | 8 << 5 | 7}) << c.format;
    }
}

// The core's route rounds 23 / 255 * 31 to 3, where the direct one truncates to 2.
TEST_F(DirectPixels, OtherStatesTakeTheCoreRoute) {
    // back and front are the values expected for a red of 23. Even scaled, 23 * 0.999 / 255 * 31 =
    // 2.79 rounds to 3, so that case shows the route taken and not the scaling.
    const struct {
        const char* name;
        void (*set)();
        uint32_t back, front;
    } cases[] = {
        {"plain", [] {}, 2 << 11, 0},
        {"scale", [] { glPixelTransferf(GL_RED_SCALE, 0.999f); }, 3 << 11, 0},
        {"zoom", [] { glPixelZoom(2, 1); }, 3 << 11, 0},
        {"both buffers", [] { glDrawBuffer(GL_FRONT_AND_BACK); }, 3 << 11, 3 << 11},
        {"no buffer", [] { glDrawBuffer(GL_NONE); }, 0, 0},
        {"fog",
         [] {
             const float blue[] = {0, 0, 1, 1};
             glFogfv(GL_FOG_COLOR, blue);
             glFogi(GL_FOG_MODE, GL_LINEAR);
             glEnable(GL_FOG);
             // The raster position carries the distance that fog uses, so it is set again. At
             // distance 1, the default end of linear fog, the fog colour replaces the red
             // entirely, which leaves blue 31.
             glRasterPos3f(0, 0, -1);
         },
         31, 0},
    };
    for (const auto& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        window.swap();
        // The saved attributes include pixel transfer, zoom, draw buffer, fog and raster position,
        // so no case affects the next one or its clear.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        c.set();
        drawColor(GL_RGB, {23, 0, 0});
        glPopAttrib();
        // The front has to be read before the second call swaps the back buffer onto it.
        EXPECT_EQ(cornerValues(false), Values{c.front}) << c.name;
        EXPECT_EQ(cornerValues(), Values{c.back}) << c.name;
    }
}

TEST_F(DirectPixels, OnlyVisiblePixelsChangeInEveryDirection) {
    constexpr int kImageSide = 20;  // reaches beyond the window
    // Red holds the image column and green the image row in the bits that are stored, so a value
    // tells which image pixel it came from: column 3 of row 2 becomes 3 << 11 | 2 << 5 | 31.
    std::vector<uint8_t> image;
    for (int y = 0; y < kImageSide; ++y)
        for (int x = 0; x < kImageSide; ++x) image.insert(image.end(), {uint8_t(x << 3), uint8_t(y << 2), 255, 0});
    cover(window, 5, 6, 4, 3);
    glDrawBuffer(GL_FRONT);

    for (const auto& [zoomX, zoomY] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}) {
        host::fillScreen(0);
        glPixelZoom(zoomX, zoomY);
        glRasterPos2i(8, 8);
        // A raster position set outside the window would be invalid, and the image would be
        // dropped. The empty bitmap moves a valid one there instead: to -2 at zoom 1 and to 18 at
        // zoom -1.
        glBitmap(0, 0, 0, 0, -10 * zoomX, -10 * zoomY, nullptr);
        glDrawPixels(kImageSide, kImageSide, GL_RGBA, GL_UNSIGNED_BYTE, image.data());

        for (int row = -1; row <= kSide; ++row) {
            for (int x = -1; x <= kSide; ++x) {
                const int y = kSide - 1 - row;
                const bool inside = x >= 0 && x < kSide && row >= 0 && row < kSide;
                const bool covered = x >= 5 && x < 9 && row >= 6 && row < 9;
                // Drawn rightwards from -2, image column 2 lands on column 0. Drawn leftwards from
                // 18, image column 0 lands on column 17, so column 0 gets image column 17.
                const uint32_t source = (zoomX > 0 ? x + 2 : 17 - x) << 11 | (zoomY > 0 ? y + 2 : 17 - y) << 5 | 31;
                ASSERT_EQ(window.shownPixel(x, row), inside && !covered ? source : 0)
                    << "zoom " << zoomX << ", " << zoomY << " at " << x << ", " << y;
            }
        }
    }
}

TEST_F(DirectPixels, DepthsAreCopiedOnlyWhenNothingElseApplies) {
    // The two bytes of kImage differ, so a swap shows as 0x4080. It is also above kCleared, so
    // GL_LESS fails.
    constexpr GLushort kCleared = 0x2000, kImage = 0x8040;
    const struct {
        const char* name;
        void (*set)();
        GLushort stored;
    } cases[] = {
        {"always", [] {}, kImage},
        {"test off", [] { glDisable(GL_DEPTH_TEST); }, kCleared},
        {"write mask", [] { glDepthMask(GL_FALSE); }, kCleared},
        {"failing test", [] { glDepthFunc(GL_LESS); }, kCleared},
        {"swapped", [] { glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_TRUE); }, 0x4080},
        {"scaled", [] { glPixelTransferf(GL_DEPTH_SCALE, 0.5f); }, kImage / 2},
        {"failing stencil test",
         [] {
             glStencilFunc(GL_NEVER, 0, 0);
             glEnable(GL_STENCIL_TEST);
         },
         kCleared},
    };
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glClearDepth(kCleared / 65535.0);
    for (const auto& c : cases) {
        // The clear comes before c.set(), for a depth mask of GL_FALSE would block it as well.
        glClear(GL_DEPTH_BUFFER_BIT);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        c.set();
        glDrawPixels(1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, &kImage);
        // The attributes go back before the read, since glReadPixels applies the depth scale too
        // and would halve the value a second time.
        glPopAttrib();
        // Pixel storage is client state, which glPushAttrib does not save.
        glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
        GLushort stored = 0;
        glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, &stored);
        EXPECT_NEAR(stored, c.stored, 1) << c.name;
    }
}

// With colour writes off, a depth image reaches the depth buffer only through a passing depth test: at zoom 1, where
// the 16-bit depths can be copied straight, as at zoom 2, where they become fragments.
class DepthImages : public testing::TestWithParam<std::tuple<Road, int>> {};

TEST_P(DepthImages, ChangeTheDepthBufferOnlyThroughThePassingTest) {
    const auto [road, displayBits] = GetParam();
    const GlWindow window(road, {.width = 8, .height = 8, .displayBits = displayBits});
    window.usePixelCoordinates();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // The image is nearer than the cleared depth, so GL_LESS passes and GL_GREATER fails.
    constexpr GLushort kCleared = 0xFFFF, kImage = 0x4000;
    const GLushort image[4] = {kImage, kImage, kImage, kImage};
    const struct {
        const char* name;
        bool test;
        GLenum func;
        bool writes;
    } cases[] = {
        {"test off", false, GL_ALWAYS, false},
        {"always", true, GL_ALWAYS, true},
        {"less", true, GL_LESS, true},
        {"greater", true, GL_GREATER, false},
    };
    for (const int zoom : {1, 2}) {
        for (const auto& c : cases) {
            glClear(GL_DEPTH_BUFFER_BIT);
            c.test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
            glDepthFunc(c.func);
            glPixelZoom(zoom, zoom);
            glRasterPos2i(1, 1);
            glDrawPixels(2, 2, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, image);

            // Six by six pixels hold the image and a border: it covers 1 to 2 at zoom 1 and 1 to 4
            // at zoom 2, so stray writes at 0 or 5 are noticed.
            constexpr int kRead = 6;
            GLushort stored[kRead * kRead] = {};
            glReadPixels(0, 0, kRead, kRead, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, stored);
            for (int y = 0; y < kRead; ++y) {
                for (int x = 0; x < kRead; ++x) {
                    const bool covered = x >= 1 && x < 1 + 2 * zoom && y >= 1 && y < 1 + 2 * zoom;
                    ASSERT_NEAR(stored[y * kRead + x], covered && c.writes ? kImage : kCleared, 1)
                        << c.name << ", zoom " << zoom << " at " << x << ", " << y;
                }
            }
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(, DepthImages,
                         testing::Values(std::tuple{Road::Chip, 16}, std::tuple{Road::Chip, 32},
                                         std::tuple{Road::Generic, 16}),
                         [](const auto& info) {
                             return roadName(std::get<0>(info.param)) + std::to_string(std::get<1>(info.param));
                         });

TEST_F(DirectPixels, BitmapsLandWhereTheCoreRendererPutsThem) {
    // Three rows, bottom row first, of nine bits in two bytes each, with 5, 4 and 9 bits set.
    const GLubyte bits[] = {0xC3, 0x80, 0x5A, 0x00, 0xFF, 0x80};
    const auto draw = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        // glRasterPos latches the current colour for the bitmaps, so the colour has to be set
        // first.
        glColor3f(1, 0, 1);
        glRasterPos2i(0, 0);
        // The origin puts this one at column -3, so its bits 3 to 8 are seen, of which 3, 3 and 6
        // are set. It then moves the raster position to (11, 7).
        glBitmap(9, 3, 3, 0, 11, 7, bits);  // over the left edge
        // This one starts at (11, 6) and shows its bits 0 to 4, of which 2, 3 and 5 are set.
        glBitmap(9, 3, 0, 1, 0, 8, bits);   // over the right edge
        glBitmap(9, 3, 8, 1, 0, 0, bits);   // over the top
        return window.read();
    };
    // At the default alignment of 4 the two-byte rows would be read four bytes apart, past the end
    // of the array.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const Image direct = draw();
    EXPECT_EQ(direct.window(3, 0), (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(footprint(direct).pixels, (3 + 3 + 6) + (2 + 3 + 5) + (5 + 4));
    glEnable(GL_DITHER);
    EXPECT_TRUE(picturesMatch(direct, draw()));
}

// The corner is the pixel that holds the raster position: columns floor(4.75) = 4 and floor(6.25) = 6, row 2 twice.
TEST_F(DirectPixels, ABitmapTakesTheColumnAndRowUnderTheRasterPositionAndHonoursGlNone) {
    const GLubyte dot = 0x80;
    glRasterPos2f(4.75f, 2.25f);
    glBitmap(1, 1, 0, 0, 1.5f, 0.5f, &dot);
    glBitmap(1, 1, 0, 0, 1.5f, 0, &dot);
    glDrawBuffer(GL_NONE);
    glBitmap(1, 1, 0, 0, 3, 0, &dot);
    EXPECT_EQ(footprint(window.read()), (Footprint{4, 13, 6, 13, 2}));
    // 4.75 + 1.5 + 1.5 + 3 = 10.75: a bitmap moves the raster position even when there is no
    // buffer to draw to.
    EXPECT_EQ(getFloat(GL_CURRENT_RASTER_POSITION), 10.75f);
}

}  // namespace
}  // namespace sarne::test
