// Clears, by the surfaces' own fills and by the processor.
#include <cmath>
#include <map>
#include <random>

#include "tests/raster/canvas.h"
#include "tests/support/random_run.h"

namespace sarne::test {
namespace {

// Without video memory the back and depth buffers lie in system memory, and have no fill of their own.
void useSystemMemory() { host::limitVideoMemory(0); }

TEST(Clear, ChangesTheScissorBoxUnderTheWriteMasksAndNothingElse) {
    for (const bool systemMemory : {false, true}) {
        for (const int bits : {16, 32}) {
            if (systemMemory) useSystemMemory();
            const Canvas canvas({.width = 27, .height = 14, .x = 35, .y = 33, .displayBits = bits});
            glClearColor(1, 0, 1, 1);
            glClearDepth(0.25);
            glClearStencil(0xA5);
            scissorRows(canvas, 3, 2, 18, 9);
            clearAll();
            // Inside that, a box in which only the low stencil bits are writable.
            scissorRows(canvas, 5, 4, 3, 2);
            glColorMask(false, false, false, false);
            glDepthMask(false);
            glStencilMask(0x0F);
            glClearColor(0, 1, 0, 0);
            glClearDepth(0.75);
            glClearStencil(0x3C);
            clearAll();
            glScissor(4, 4, 0, 5);
            glStencilMask(0xFF);
            clearAll();

            const PixelSet box = block(3, 20, 2, 10), inner = block(5, 7, 4, 5);
            const Grid<int> depth = canvas.depths(), stencil = canvas.stencils();
            EXPECT_EQ(canvas.drawn(), box);
            EXPECT_EQ(canvas.colors().at(6, 4), (Levels{canvas.maxima[0], 0, canvas.maxima[2], 255}));
            forEachPixel(canvas, [&](int x, int row) {
                ASSERT_EQ(depth.at(x, row), box.contains({x, row}) ? 16383 : 65535) << x << ", " << row;
                ASSERT_EQ(stencil.at(x, row), inner.contains({x, row}) ? 0xAC : box.contains({x, row}) ? 0xA5 : 0);
            });
        }
    }
}

TEST(Clear, ADitheredClearEqualsDrawingItsColour) {
    useSystemMemory();
    const Canvas canvas(16);
    glEnable(GL_DITHER);
    for (int left = 0; left < 4; ++left) {
        const auto inBox = [&](const std::function<void()>& paint) {
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            scissorRows(canvas, left, 1, 1 + 6 * left, 7);
            paint();
            return canvas.colors();
        };
        const Grid<Levels> cleared = inBox([] {
            glClearColor(0.3f, 0.55f, 0.8f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        });
        const Grid<Levels> drawn = inBox([] {
            glColor3f(0.3f, 0.55f, 0.8f);
            drawRect(0, 0, 32, 32);
        });
        EXPECT_EQ(cleared, drawn) << left;
        EXPECT_NE(cleared.at(left, 2), cleared.at(left, 3));
    }
}

// Levels of a colour, rounded to the nearest as a solid fill does; without alpha bits alpha reads as full.
Levels levelsOf(const std::array<float, 4>& color, const Levels& maxima, bool hasAlpha) {
    Levels levels;
    for (int c = 0; c < 4; ++c) levels[c] = std::lround(double{color[c]} * maxima[c]);
    if (!hasAlpha) levels[3] = 255;
    return levels;
}

uint32_t packed(const Levels& levels, int bits) {
    if (bits == 16) return levels[0] << 11 | levels[1] << 5 | levels[2];
    return static_cast<uint32_t>(levels[3]) << 24 | levels[0] << 16 | levels[1] << 8 | levels[2];
}

void clearColor(const std::array<float, 4>& color) { glClearColor(color[0], color[1], color[2], color[3]); }

// The engine fills a video-memory surface under the colour mask, whose masked-off bits it is told in register 0x84 and
// asked to keep in the fill's own command word. The depth fill in the same glClear, later fills and the swap's blit
// write every bit. The front buffer lies partly under another window, which keeps what the screen showed there.
TEST(Clear, TheEngineKeepsTheChannelsMaskedOff) {
    constexpr uint32_t kFill = 0x200D0008, kProtectedFill = kFill | 0x20;
    constexpr std::array<float, 4> kShown{0.12f, 0.92f, 0.32f, 0.55f}, kOld{0.2f, 0.4f, 0.6f, 0.8f},
        kNew{0.85f, 0.65f, 0.15f, 0.35f}, kLater{0.72f, 0.05f, 0.45f, 0.95f};
    const struct {
        int bits;
        GLenum buffer;
        std::array<GLboolean, 4> mask;
        uint32_t protectedBits;
    } cases[] = {
        {16, GL_BACK, {false, true, true, true}, 0xF800F800},
        {16, GL_FRONT, {true, false, false, false}, 0x07FF07FF},
        {32, GL_BACK, {true, true, true, false}, 0xFF000000},
        {32, GL_FRONT, {false, true, false, false}, 0xFFFF00FF},
    };
    for (const auto& [bits, buffer, mask, protectedBits] : cases) {
        SCOPED_TRACE(testing::Message() << bits << " bits, buffer 0x" << std::hex << buffer);
        const Canvas canvas({.width = 27, .height = 14, .x = 35, .y = 33, .displayBits = bits}, Road::Chip);
        glEnable(GL_DITHER);  // a solid fill takes the nearest level, which dithering may choose
        glDrawBuffer(buffer);
        glReadBuffer(buffer);
        clearColor(kShown);
        glClear(GL_COLOR_BUFFER_BIT);
        if (buffer == GL_BACK) canvas.swap();
        const PixelSet hidden = block(20, 26, 8, 13);
        if (buffer == GL_FRONT) host::createWindow(35 + 20, 33 + 8, 40, 40);
        const Image screenBefore = canvas.shown();
        clearColor(kOld);
        glClear(GL_COLOR_BUFFER_BIT);

        glColorMask(mask[0], mask[1], mask[2], mask[3]);
        clearColor(kNew);
        glClearDepth(0.25);
        host::engine().clearTrace();
        host::engine().setTracing(true);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        host::engine().setTracing(false);

        const std::vector<uint32_t> modes = host::engine().traced(0x44);
        ASSERT_GE(modes.size(), 2u);
        const size_t colorFills = modes.size() - 1;
        EXPECT_EQ(modes, [&] {
            std::vector<uint32_t> expected(colorFills, kProtectedFill);
            expected.push_back(kFill);
            return expected;
        }());
        EXPECT_EQ(host::engine().traced(0x84), std::vector<uint32_t>(colorFills, protectedBits));
        EXPECT_EQ(colorFills > 1, buffer == GL_FRONT);

        const bool hasAlpha = bits == 32;
        const Levels old = levelsOf(kOld, canvas.maxima, hasAlpha), fresh = levelsOf(kNew, canvas.maxima, hasAlpha);
        Levels expected;
        for (int c = 0; c < 4; ++c) expected[c] = mask[c] ? fresh[c] : old[c];
        const Grid<Levels> colors = canvas.colors();
        const Grid<int> depths = canvas.depths();
        const Image screenAfter = canvas.shown();
        forEachPixel(canvas, [&](int x, int row) {
            ASSERT_EQ(depths.at(x, row), 16383) << x << ", " << row;
            if (hidden.contains({x, row}) && buffer == GL_FRONT) {
                ASSERT_EQ(screenAfter.at(x, row), screenBefore.at(x, row)) << x << ", " << row;
            } else {
                ASSERT_EQ(colors.at(x, row), expected) << x << ", " << row;
            }
        });

        if (buffer == GL_BACK) {
            canvas.swap();
            glFinish();
            forEachPixel(canvas, [&](int x, int row) { ASSERT_EQ(canvas.shownPixel(x, row), packed(expected, bits)); });
        }
        glColorMask(true, true, true, true);
        clearColor(kLater);
        glClear(GL_COLOR_BUFFER_BIT);
        const Levels later = levelsOf(kLater, canvas.maxima, hasAlpha);
        const Grid<Levels> laterColors = canvas.colors();
        forEachPixel(canvas, [&](int x, int row) {
            if (buffer == GL_BACK || !hidden.contains({x, row})) {
                ASSERT_EQ(laterColors.at(x, row), later) << x << ", " << row;
            }
        });
    }
}

// The model keeps a plain depth for every pixel and clears by overwriting it. Depths are odd multiples of 1/64, so none
// equals a clear value. The right-hand columns are drawn only twice, so only the bands keep their epochs fresh.
TEST(Clear, EpochsOfTwentyFourBitDepthBehaveLikeFullClears) {
    constexpr int kWidth = 32, kHeight = 8;
    setenv("GLFORCEZBITS", "24", true);
    useSystemMemory();
    const Canvas canvas({.width = kWidth, .height = kHeight, .displayBits = 32});
    glEnable(GL_DEPTH_TEST);
    std::mt19937 random = seededEngine(6);
    std::map<Pixel, double> depth;
    std::map<Pixel, int> color;

    for (int frame = 0; frame < 600; ++frame) {
        const bool fartherWins = frame % 37 > 30;
        glDepthFunc(fartherWins ? GL_GREATER : GL_LEQUAL);
        glClearDepth(fartherWins ? 0 : 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const Pixel& p : block(0, kWidth - 1, 0, kHeight - 1)) {
            depth[p] = !fartherWins;
            color[p] = 0;
        }

        for (int shape = 1; shape <= 4; ++shape) {
            const bool all = shape == 1 && frame % 280 == 279;
            const int x = all ? 0 : random() % 14, width = all ? kWidth - 1 : 1 + random() % 11;
            const int row = all ? 0 : random() % 5, height = all ? kHeight : 1 + random() % 4;
            const double z = (1 + 2 * (random() % 8) * 4 + shape * 2 % 8) / 64.0;
            const bool less = shape < 3 ? !fartherWins : random() % 2;
            glDepthFunc(less ? GL_LESS : GL_GREATER);
            glColor3ub(shape, 0, 0);
            cover(kPrimitives[random() % 3], x, row, width, height, z);
            for (const Pixel& p : block(x, x + width - 1, row, row + height - 1)) {
                if (less ? z >= depth[p] : z <= depth[p]) continue;
                depth[p] = z;
                color[p] = shape;
            }
            // Parts are cleared in mid-frame only after the runs have turned three times, because any change of the
            // scissor makes the next whole clear a full one.
            if (shape == 2 && frame >= 540 && frame % 5 == 0) {
                glScissor(6, 2, 12, 4);
                glEnable(GL_SCISSOR_TEST);
                glClearDepth(frame % 2 ? 0.5 : !fartherWins);
                glClear(GL_DEPTH_BUFFER_BIT);
                glDisable(GL_SCISSOR_TEST);
                for (const Pixel& p : block(6, 17, 2, 5)) depth[p] = frame % 2 ? 0.5 : !fartherWins;
            }
        }
        const Grid<Levels> actual = canvas.colors();
        for (const auto& [p, shape] : color) ASSERT_EQ(actual.at(p.first, p.second)[0], shape) << "frame " << frame;
    }
}

}  // namespace
}  // namespace sarne::test
