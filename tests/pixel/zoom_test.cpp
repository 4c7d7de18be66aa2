// Where zoomed and clipped images land, and copies that overlap their own source.
#include <cmath>

#include "tests/pixel/images.h"

namespace sarne::test {
namespace {

std::vector<float> asFloats(const std::vector<Rgba>& pixels) {
    std::vector<float> floats;
    for (const Rgba& pixel : pixels) {
        floats.insert(floats.end(), {pixel.r / 255.f, pixel.g / 255.f, pixel.b / 255.f, pixel.a / 255.f});
    }
    return floats;
}

struct Placement {
    int width, height;
    float x, y, zoomX, zoomY;
};

// Each window pixel shows the source pixel that covers its centre.
Image expectedPicture(const GlWindow& window, const Placement& at, const std::vector<Rgba>& pixels) {
    Image picture(window.width(), window.height());
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // The values stay double until the range check. A zoom of 0 gives infinities and NAN
            // gives NaN, which fail the comparisons, so nothing is drawn, whereas converting them
            // to int would be undefined. With zoom -1 at x 4.27, column 3 gives floor(0.77) = 0
            // and column 4 gives -1, so the image extends to the left.
            const double i = std::floor((x + 0.5 - at.x) / at.zoomX), j = std::floor((y + 0.5 - at.y) / at.zoomY);
            if (i >= 0 && i < at.width && j >= 0 && j < at.height) {
                picture.window(x, y) = pixels[int(j) * at.width + int(i)];
            }
        }
    }
    return picture;
}

TEST(Zoom, EachPixelShowsTheSourcePixelOverItsCentre) {
    GlWindow window(trueColor(24, 20));
    window.usePixelCoordinates();
    // Fractions such as .27 keep pixel centres off the edges between source pixels, where rounding
    // would decide.
    const Placement placements[] = {
        {6, 5, 3.27f, 2.27f, 1, 1},
        {9, 9, -2.27f, 15.27f, 1, 1},
        {9, 9, 4.27f, 22.27f, -1, -1},
        {12, 9, -4.27f, -3.27f, 2.5f, 3},
        {12, 9, 26.27f, 21.27f, -2.5f, -3},
        {70, 50, -5.27f, -1.27f, 0.5f, 0.5f},
        {50, 40, 27.27f, 18.27f, -0.7f, -0.3f},
        {300, 4, 0.27f, 1.27f, 0.1f, 4},
        {2, 2, -1000.27f, 5.27f, 1010, 1e9f},
        {9, 9, 30.27f, 0, 1, 1},
        {9, 9, 5, 5, 0, 1},
        {9, 9, 5, 5, 1, NAN},
    };
    for (const Placement& at : placements) {
        SCOPED_TRACE(&at - placements);
        const std::vector<Rgba> pixels = numberedPixels(at.width, at.height);
        const Image expected = expectedPicture(window, at, pixels);
        moveRasterTo(at.x, at.y);
        glPixelZoom(at.zoomX, at.zoomY);

        glClear(GL_COLOR_BUFFER_BIT);
        drawImage(at.width, at.height, pixels);
        EXPECT_TRUE(picturesMatch(window.read(), expected));
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawPixels(at.width, at.height, GL_RGBA, GL_FLOAT, asFloats(pixels).data());
        EXPECT_TRUE(picturesMatch(window.read(), expected));
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST(Zoom, ACentreOnAnEdgeBelongsToThePixelOnItsRight) {
    GlWindow window(trueColor(128, 2));
    window.usePixelCoordinates();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    moveRasterTo(100, 0);
    glPixelZoom(2.5f, 1);
    drawImage(3, 1, {kRed, kGreen, kBlue});
    // The edges lie at 100, 102.5, 105 and 107.5. The centre of pixel 102 is on the second edge
    // and takes green; that of 107 is on the last and takes nothing.
    EXPECT_EQ(readImage(99, 0, 9, 1), (std::vector{kBlack, kRed, kRed, kGreen, kGreen, kGreen, kBlue, kBlue, kBlack}));

    glScissor(103, 0, 3, 1);
    glEnable(GL_SCISSOR_TEST);
    drawImage(3, 1, {kBlue, kWhite, kRed});
    // Clipping must not restart the stepping: it still counts from the raster position, so 103 and
    // 104 show white and 105 red, as they would unclipped.
    EXPECT_EQ(readImage(102, 0, 5, 1), (std::vector{kGreen, kWhite, kWhite, kRed, kBlue}));
}

TEST(Zoom, LongShrunkImagesStayInsideTheirBuffers) {
    host::setDisplayMode({1280, 400, 32});
    // The second distance between kept pixels does not fit 16 bits; the third image has many rows at an inexact zoom.
    for (const Placement& at :
         {Placement{4096, 1, 0.27f, 0, 0.25f, 1}, {140000, 1, 0.27f, 0, 0x1p-16f, 1}, {1, 356, 0, 0.27f, 1, 0.7f}}) {
        // The 4096 pixels shrink to 1024 and the 356 rows to about 249, so both fit. At 0x1p-16f a
        // window pixel spans 65536 source pixels, and 140000 of them reach two centres.
        GlWindow window(at.height == 1 ? trueColor(1100, 1) : trueColor(1, 260));
        window.usePixelCoordinates();
        glClear(GL_COLOR_BUFFER_BIT);
        const std::vector<Rgba> pixels = numberedPixels(at.width, at.height);
        moveRasterTo(at.x, at.y);
        glPixelZoom(at.zoomX, at.zoomY);
        glDrawPixels(at.width, at.height, GL_RGBA, GL_FLOAT, asFloats(pixels).data());
        // One source pixel is far finer there than a window coordinate, so red, which counts them, is not compared.
        EXPECT_TRUE(
            picturesMatch(window.read(), expectedPicture(window, at, pixels), {.channel = at.width > 4096 ? 64 : 0}));
    }
}

// Copies a rectangle, and draws a snapshot of the same rectangle in the same way.
void expectCopyLikeSnapshot(const GlWindow& window, int x, int y, const Placement& to) {
    // Gives both draws the same starting picture. The zoom has to be 1 while that is painted, so
    // the zoom and raster position under test are set last.
    const auto reset = [&] {
        glPixelZoom(1, 1);
        moveRasterTo(0, 0);
        drawImage(window.width(), window.height(), numberedPixels(window.width(), window.height()));
        glPixelZoom(to.zoomX, to.zoomY);
        moveRasterTo(to.x, to.y);
    };
    reset();
    drawImage(to.width, to.height, readImage(x, y, to.width, to.height));
    const Image expected = window.read();
    reset();
    glCopyPixels(x, y, to.width, to.height, GL_COLOR);
    ASSERT_TRUE(picturesMatch(window.read(), expected))
        << "to y " << to.y << " at zoom " << to.zoomY << ", height " << to.height;
}

TEST(Copy, OverlapGivesWhatASnapshotWould) {
    GlWindow window(trueColor(3, 14));
    window.usePixelCoordinates();
    for (const float zoom : {1.0f, -1.0f, 2.0f, -2.0f, 0.5f, -0.5f, 1.1f, -1.1f, 0.9f, -0.9f}) {
        // The image passes over its source in quarter rows, so the row that stays in place takes every position.
        for (int quarters = -16; quarters <= 16; ++quarters) {
            // Alternates between 7 and 8 rows every four steps, so the middle of the source lies
            // now inside a row, now on an edge.
            const int height = 7 + (quarters & 4) / 4;
            // Row 7 is about the middle of the source, and subtracting about half the zoomed
            // height centres the image there. Rounding keeps y on the quarter grid: zoom 1.1
            // subtracts 4, not 4.4.
            const float y = 7 + quarters / 4.0f - std::round(zoom * 4);
            ASSERT_NO_FATAL_FAILURE(expectCopyLikeSnapshot(window, 0, 3, {2, height, 1, y, 1, zoom}));
        }
    }
}

TEST(Copy, AFlipPairsTheRightRowsWhenCentresLieOnEdges) {
    GlWindow window(trueColor(3, 14));
    window.usePixelCoordinates();
    for (int steps = -3; steps <= 3; ++steps) {
        // At 1/2048 above 10.5 the centre of row 10 is inside the flipped image and shows its
        // first row; at 1/2048 below it is outside, and the whole pairing moves down a row.
        expectCopyLikeSnapshot(window, 0, 3, {2, 8, 1, 10.5f + steps * 0x1p-11f, 1, -1});
    }
}

TEST(Copy, ZoomsColumnsToo) {
    GlWindow window(trueColor());
    window.usePixelCoordinates();
    for (const Placement& to : {Placement{8, 8, 0, 0, 2, 2},
                                {8, 8, 6, 6, 0.5f, 0.5f},
                                {8, 8, 13, 4, -1, 1},
                                {8, 8, 17, 15, -0.3f, 0.4f},
                                {8, 3, -3, 13, 1, 1}}) {
        expectCopyLikeSnapshot(window, 4, 4, to);
    }
}

TEST(Copy, ASourcePartlyOutsideLeavesAGapAndTheReadBufferIsHonoured) {
    GlWindow window(trueColor(8, 8));
    window.usePixelCoordinates();
    const std::vector<Rgba> pixels = numberedPixels(8, 8);
    glRasterPos2i(0, 0);
    drawImage(8, 8, pixels);
    // The read buffer is still the back buffer, which holds the numbered pixels, so the copy goes
    // from back to front.
    glDrawBuffer(GL_FRONT);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glPixelZoom(2, 2);
    glCopyPixels(-1, -2, 3, 3, GL_COLOR);

    Image expected(8, 8);
    // Column -1 and rows -2 and -1 of the source are outside. What is left, columns 0 and 1 of row
    // 0, is doubled into columns 2 to 5 of rows 4 and 5.
    for (int i = 0; i < 8; ++i) expected.window(2 + i % 4, 4 + i / 4) = pixels[i % 4 / 2];
    EXPECT_TRUE(picturesMatch(window.shown(), expected));
}

TEST(Copy, StencilValuesAreShiftedOnTheWay) {
    GlWindow window(trueColor());
    window.usePixelCoordinates();
    glRasterPos2i(0, 0);
    glDrawPixels(6, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, Bytes{1, 2, 3, 4, 5, 6}.data());
    glPixelTransferi(GL_INDEX_SHIFT, 4);
    glPixelZoom(0.45f, 1);
    glCopyPixels(0, 0, 6, 1, GL_STENCIL);
    // Reading stencil values back would apply the shift too.
    glPixelTransferi(GL_INDEX_SHIFT, 0);
    // The centres of pixels 0, 1 and 2 fall on the source values 2, 4 and 6, which are moved up
    // four bits. Pixel 3 is past the image, 2.7 pixels wide, and keeps its 4.
    EXPECT_EQ(readValues<uint8_t>(4, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE), (Bytes{0x20, 0x40, 0x60, 4}));
}

}  // namespace
}  // namespace sarne::test
