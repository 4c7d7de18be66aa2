// The pixel formats that the chip does not offer: colour index, and RGB in one, three and four bytes.
#include "context.h"
#include "raster/color.h"
#include "tests/raster/canvas.h"
#include "tests/support/test_device.h"

namespace sarne::test {
namespace {

// A double-buffered window, since lines have stores of their own for the back buffer.
class IndexCanvas : public GlWindow {
public:
    // This is not a Canvas, so the body repeats the coordinates, dithering and clearing that
    // Canvas would set up.
    IndexCanvas() : GlWindow(Road::Generic, withFormat({Pixels::Index8, true}, {.width = 32, .height = 32})) {
        useRasterCoordinates(32, 32);
        glDisable(GL_DITHER);
        clearAll();
    }

    int at(int x, int row) const {
        // Starts at -1, which no stored index equals, so a read that delivers nothing cannot pass
        // for a pixel.
        GLint index = -1;
        glReadPixels(x, 31 - row, 1, 1, GL_COLOR_INDEX, GL_INT, &index);
        return index;
    }
};

// The bits of variant choose dithering, flat shading and a scissor box that cuts off column 1 of
// the block. Index 10.4 rounds to 10; dithered, it becomes 11 where the matrix entry is at least
// 10, since 0.4 + 10/16 passes 1 while 0.4 + 9/16 does not.
TEST(ColorIndex, IsRoundedOrDitheredByEveryKindOfPrimitive) {
    const IndexCanvas canvas;
    glIndexf(10.4f);
    for (int variant = 0; variant < 8; ++variant) {
        for (const Primitive primitive : kPrimitives) {
            clearAll();
            (variant & 1 ? glEnable : glDisable)(GL_DITHER);
            glShadeModel(variant & 2 ? GL_FLAT : GL_SMOOTH);
            if (variant & 4) scissorRows(canvas, 2, 0, 32, 32);
            cover(primitive, 1, 1, 6, 4);
            // Clears obey the scissor box too, so it has to be off before the next clearAll.
            glDisable(GL_SCISSOR_TEST);
            for (const auto& [x, row] : block(1, 6, 1, 4)) {
                const int expected =
                    (variant & 4) && x < 2 ? 0 : 10 + ((variant & 1) && kDitherMatrix[row % 4][x % 4] >= 10);
                ASSERT_EQ(canvas.at(x, row), expected) << primitive << " " << variant << " at " << x << ", " << row;
            }
        }
    }
}

TEST(ColorIndex, TiesGoUpInFragmentsAndToEvenInDirectLines) {
    const IndexCanvas canvas;
    glIndexf(4.5f);
    cover(Primitive::Points, 0, 0, 4, 1);
    cover(Primitive::Lines, 0, 1, 4, 1);
    EXPECT_EQ(canvas.at(1, 0), 5);
    EXPECT_EQ(canvas.at(1, 1), 4);
}

TEST(ColorIndex, IsInterpolatedFoggedAndGivenCoverage) {
    const IndexCanvas canvas;
    glBegin(GL_QUADS);
    for (const Point& p : {Point{0.5, 0}, {20.5, 0}, {20.5, 4}, {0.5, 4}}) {
        // The index grows by 3 per column from 0 at the first pixel centre, so column 7 holds 21.
        glIndexd(3 * (p.x - 0.5));
        vertex(p);
    }
    glEnd();
    EXPECT_EQ(canvas.at(7, 2), 21);

    // The low four bits of 32 are zero, and antialiasing puts the coverage there. The left edge at
    // 2.5 halves column 2, hence 32 + 8.
    glIndexi(32);
    glEnable(GL_POLYGON_SMOOTH);
    draw(GL_TRIANGLES, {{2.5, 5}, {20, 5}, {2.5, 15}});
    EXPECT_EQ(canvas.at(2, 7), 40);
    glEnable(GL_POINT_SMOOTH);
    draw(GL_POINTS, {{25.5, 7.5}});
    EXPECT_EQ(canvas.at(25, 7), 32 + 11);

    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    // In index mode fog adds its share of the fog index instead of blending. Between the default
    // start 0 and end 1, distance 0.25 leaves a factor of 0.75, so 0.25 * 100 = 25 is added.
    glFogi(GL_FOG_INDEX, 100);
    for (const GLenum hint : {GL_FASTEST, GL_NICEST}) {
        glHint(GL_FOG_HINT, hint);
        cover(Primitive::Lines, 0, 20, 8, 1, 0.25);
        EXPECT_EQ(canvas.at(4, 20), 32 + 25) << hint;
    }
}

TEST(ColorIndex, TheMaskHoldsForDrawingAndClearing) {
    for (const bool systemMemory : {false, true}) {
        // The limit is set before the window is created, so that its buffers are placed under it.
        if (systemMemory) host::limitVideoMemory(0);
        const IndexCanvas canvas;
        glClearIndex(0xA5);
        clearAll();
        EXPECT_EQ(canvas.at(9, 9), 0xA5);
        glIndexMask(0x0F);
        glClearIndex(0x3C);
        clearAll();
        // The mask lets only the low four bits change: 0xA0 stays from 0xA5 and 0x0C comes from
        // 0x3C.
        EXPECT_EQ(canvas.at(9, 9), 0xAC);

        glEnable(GL_INDEX_LOGIC_OP);
        glLogicOp(GL_XOR);
        glIndexi(0x36);
        // Each primitive gets a row of its own, so every pixel is combined once: 0xAC xor 0x36 is
        // 0x9A, of which the mask admits only the low 0xA.
        for (int i = 0; i < 3; ++i) {
            cover(kPrimitives[i], 0, i, 4, 1);
            EXPECT_EQ(canvas.at(1, i), 0xAA) << kPrimitives[i];
        }
        glAccum(GL_LOAD, 1);
        EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
    }
}

// No display has such pixels, so the context's back buffer is set up anew over a surface of their size.
TEST(ColorIndex, WideIndexesKeepAllTheirBits) {
    for (const int bits : {16, 32}) {
        const Canvas canvas(bits);
        GlContext* ctx = currentContext();
        GlColorBuffer buffer{};
        __glSetupIndexColorBuffer(&buffer, ctx);
        buffer.head.attach(&buffer.head, ctx->backBuffer.head.surface, ctx);
        // Set before chooseProcs, which picks the buffer's procedures for the state it finds. Bit
        // 4 is set in 0x123456 but may not be written, so it keeps the 0 from the canvas's clear
        // and 0x123446 remains; 16 bits hold the low 0x3446.
        ctx->state.colorBuffer.indexMask = ~0x10u;
        buffer.chooseProcs(ctx, &buffer);

        const GlFragment fragment{kWindowBias + 3, kWindowBias + 2, 0, {0x123456}};
        GlColor read;
        // Finishes earlier drawing before the pixel is stored and read directly, between begin and
        // end.
        glFinish();
        ctx->bufferAccess.begin(ctx, kBufferBack);
        buffer.storeFragment(&buffer, &fragment);
        buffer.readPixel(&buffer, fragment.x, fragment.y, &read);
        ctx->bufferAccess.end(ctx, kBufferBack);
        EXPECT_EQ(read.r, bits == 16 ? 0x3446 : 0x123446);
    }
}

TEST(OtherRgbFormats, DrawBlendMaskAndClear) {
    const struct {
        Pixels pixels;
        uint32_t red, green, blue;
    } formats[] = {{Pixels::Rgb332, 0xE0, 0x1C, 0x03},
                   {Pixels::Xrgb1555, 0x7C00, 0x03E0, 0x001F},
                   {Pixels::Rgb888, 0xFF0000, 0xFF00, 0xFF},
                   {Pixels::Xrgb8888, 0xFF0000, 0xFF00, 0xFF}};
    selectRoad(Road::Generic);
    for (const auto& f : formats) {
        // The width makes the rows of three-byte pixels need padding.
        const BitmapTarget target({f.pixels}, 13, 16, true);
        useRasterCoordinates(13, 16);
        const auto at = [&](int x, int row) { return target.pixel(x, 15 - row); };
        glClearColor(0, 0, 1, 0);
        clearAll();
        for (int i = 0; i < 3; ++i) {
            glColor3f(1, 0, 0);
            cover(kPrimitives[i], 1, i, 9, 1);
            glColor3f(0, 1, 0);
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            cover(kPrimitives[i], 3, i, 2, 1);
            glDisable(GL_BLEND);
            // The colour is still green, so with green masked off these two pixels get zero red
            // and blue and keep their zero green: they turn black.
            glColorMask(true, false, true, true);
            cover(kPrimitives[i], 6, i, 2, 1);
            glColorMask(true, true, true, true);

            const uint32_t r = f.red, y = f.red | f.green, b = f.blue;
            // Red fills columns 1 to 9, the added green makes 3 and 4 yellow, the masked drawing
            // blackens 6 and 7, and the rest keeps the blue of the clear.
            const uint32_t expected[] = {b, r, r, y, y, r, 0, 0, r, r, b, b, b};
            for (int x = 0; x < 13; ++x) {
                EXPECT_EQ(at(x, i), expected[x]) << &f - formats << " " << kPrimitives[i] << " " << x;
            }
        }
    }
}

// A window's back buffer in system memory is cleared by the processor, whatever its format.
TEST(OtherRgbFormats, SoftwareClearsMatchDrawingAtEveryAlignment) {
    host::limitVideoMemory(0);
    for (const Pixels pixels : {Pixels::Rgb332, Pixels::Rgb888}) {
        const GlWindow window(Road::Generic, withFormat({pixels, true}, {.width = 32, .height = 16}));
        useRasterCoordinates(32, 16);
        const auto paintRows = [&](const std::function<void()>& paint) {
            glClearColor(0, 0, 0, 0);
            clearAll();
            for (int row = 0; row < 16; ++row) {
                // The left edge runs through all eight offsets twice, with a different width each
                // time: row 15 covers columns 7 to 29.
                scissorRows(window, row % 8, row, 1 + row * 3 / 2, 1);
                paint();
            }
            // Also needed by the next call, whose clearAll must reach the whole window.
            glDisable(GL_SCISSOR_TEST);
            return window.read();
        };
        const Image cleared = paintRows([] {
            // The clear colour is set inside the callback because paintRows has just set it to
            // black for the background.
            glClearColor(0.31f, 0.55f, 0.8f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        });
        glColor3f(0.31f, 0.55f, 0.8f);
        EXPECT_TRUE(picturesMatch(cleared, paintRows([] { drawRect(0, 0, 32, 16); })));
        // Two black pictures would match as well. Blue 0.8 reads far above 150, even from two
        // bits, whose nearest levels are 170 and 255.
        EXPECT_GT(cleared.at(10, 15).b, 150);
    }
}

}  // namespace
}  // namespace sarne::test
