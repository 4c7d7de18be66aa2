// The pixel paths on buffers that no offered format has: colour indices, wide depths and bottom-up bitmaps.
#include <cstdlib>

#include "context.h"
#include "tests/pixel/images.h"
#include "tests/support/test_device.h"

namespace sarne::test {
namespace {

// Fixture for an 8-bit index buffer. gtest builds a new fixture, and with it a new target, for
// each test, so the index shift, offset and maps one test sets are not there for the next.
class IndexBuffer : public testing::Test {
protected:
    void SetUp() override {
        target.usePixelCoordinates();
        // Dithering may alter indices as well as colours, so exact comparisons need it off.
        glDisable(GL_DITHER);
        // The raster position goes through the current matrices, so it is set after the pixel
        // coordinates.
        glRasterPos2i(0, 0);
    }

    // Reads row 0 from the bitmap itself, since glReadPixels would apply the index shift, offset
    // and map a second time.
    std::vector<uint32_t> stored(int count) const {
        std::vector<uint32_t> indices;
        for (int x = 0; x < count; ++x) indices.push_back(target.pixel(x, 0));
        return indices;
    }

    // Draws the indices 3, 13 and 200 in four types, plain, magnified and shrunk.
    void expectEveryRouteStores(uint32_t a, uint32_t b, uint32_t c) const {
        const GLubyte bytes[] = {3, 13, 200};
        const GLushort shorts[] = {3, 13, 200};
        const GLuint words[] = {3, 13, 200};
        const GLfloat floats[] = {3, 13, 200};
        const std::pair<GLenum, const void*> images[] = {
            {GL_UNSIGNED_BYTE, bytes}, {GL_UNSIGNED_SHORT, shorts}, {GL_UNSIGNED_INT, words}, {GL_FLOAT, floats}};
        // A pixel is drawn where its zoomed span holds a pixel centre. At 0.7 the spans are 0 to
        // 0.7, 0.7 to 1.4 and 1.4 to 2.1, which hold the centres 0.5, none and 1.5, so b vanishes.
        const std::pair<float, std::vector<uint32_t>> zooms[] = {
            {1, {a, b, c, 0}}, {2, {a, a, b, b}}, {0.7f, {a, c, 0, 0}}};
        for (const auto& [type, image] : images) {
            for (const auto& [zoom, expected] : zooms) {
                glClear(GL_COLOR_BUFFER_BIT);
                glPixelZoom(zoom, 1);
                glDrawPixels(3, 1, GL_COLOR_INDEX, type, image);
                EXPECT_EQ(stored(4), expected) << "type " << std::hex << type << " at zoom " << zoom;
            }
        }
    }

    BitmapTarget target{{Pixels::Index8}, 8, 8};
};

TEST_F(IndexBuffer, IndicesAreMaskedShiftedAndMapped) {
    expectEveryRouteStores(3, 13, 200);
    glPixelTransferi(GL_INDEX_SHIFT, 1);
    glPixelTransferi(GL_INDEX_OFFSET, -7);
    // 3 * 2 - 7 is -1, stored as 255; 13 gives 19; 200 gives 393, whose low eight bits are 137.
    expectEveryRouteStores(255, 19, 137);
    const GLuint map[] = {0, 50, 0, 60, 0, 0, 0, 0x170};
    glPixelMapuiv(GL_PIXEL_MAP_I_TO_I, 8, map);
    glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
    // The map's size is a power of two and masks the index: -1 & 7 picks 0x170, cut to 0x70 when
    // stored, 19 & 7 picks 60 and 393 & 7 picks 50.
    expectEveryRouteStores(0x70, 60, 50);
}

TEST_F(IndexBuffer, IndicesAreCopiedAndReadAsIndicesOrColors) {
    glDrawPixels(4, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, Bytes{4, 5, 6, 7}.data());
    glPixelZoom(0.45f, 1);
    glCopyPixels(0, 0, 4, 1, GL_COLOR);
    // At zoom 0.45 only source pixels 1 and 3 reach a centre, so 5 and 7 land on x 0 and 1, and x
    // 2 keeps its 6.
    EXPECT_EQ(readValues<GLshort>(3, GL_COLOR_INDEX, GL_SHORT), (std::vector<GLshort>{5, 7, 6}));

    const float greens[] = {0, 0.2f, 0.4f, 0.6f};
    glPixelMapfv(GL_PIXEL_MAP_I_TO_G, 4, greens);
    // Indices turn into colours through the map even with GL_MAP_COLOR off: 5, 7 and 6 masked by 3
    // pick 0.6 for 7, hence 153.
    EXPECT_EQ(readValues<GLubyte>(3, GL_GREEN, GL_UNSIGNED_BYTE), (Bytes{51, 153, 102}));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_COLOR_INDEX, GL_FLOAT, std::vector{3.0f}.data());
    EXPECT_NEAR(levelImage()[0].g, 153, 2);

    drawImage(1, 1, {kRed});
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
}

TEST(RowOrder, ImagesAreUprightInBothKindsOfBitmap) {
    for (const bool topDown : {false, true}) {
        BitmapTarget target({Pixels::Argb8888}, 4, 12, topDown);
        target.usePixelCoordinates();
        const std::vector<Rgba> pixels = numberedPixels(1, 12);
        const auto rowsShown = [&] {
            std::vector<uint32_t> rows;
            for (int y = 0; y < 12; ++y) rows.push_back(target.pixel(0, y) >> 8 & 0xFF);
            return rows;
        };
        const auto copied = [&](float y, float zoom) {
            glPixelZoom(1, 1);
            moveRasterTo(0, 0);
            drawImage(1, 12, pixels);
            // Rows -2 and -1 lie outside the buffer, so element 3 is row 1.
            EXPECT_EQ(readImage(0, -2, 1, 5)[3], pixels[1]);
            moveRasterTo(0, y);
            glPixelZoom(1, zoom);
            glCopyPixels(0, 4, 1, 4, GL_COLOR);
            return rowsShown();
        };
        // Source rows 4 to 7 overlap their destination in these copies, so a row overwritten
        // before it was read would show up as a repeated number.
        EXPECT_EQ(copied(5, 1), (std::vector<uint32_t>{0, 1, 2, 3, 4, 4, 5, 6, 7, 9, 10, 11}));
        EXPECT_EQ(copied(3, 1), (std::vector<uint32_t>{0, 1, 2, 4, 5, 6, 7, 7, 8, 9, 10, 11}));
        EXPECT_EQ(copied(9, -1), (std::vector<uint32_t>{0, 1, 2, 3, 4, 7, 6, 5, 4, 9, 10, 11}));
        EXPECT_EQ(copied(2, 2), (std::vector<uint32_t>{0, 1, 4, 4, 5, 5, 6, 6, 7, 7, 10, 11}));
    }
}

TEST(WideDepth, ImagesHoldTrueDepthsWhateverTheEpoch) {
    setenv("GLFORCEZBITS", "24", true);
    host::limitVideoMemory(0);  // the chip's fills need no epochs
    GlWindow window(trueColor());
    int mirroredFrames = 0;
    // OpenGL writes no depths while the depth test is off.
    glEnable(GL_DEPTH_TEST);
    const GLuint depths[] = {0x12345678, 0xC0000000};
    // Enough clears for the epochs to run out and turn round.
    for (int frame = 0; frame < 420; ++frame) {
        glClear(GL_DEPTH_BUFFER_BIT);
        if (frame % 50 > 1) continue;
        mirroredFrames += currentContext()->depthBuffer.mirrored();
        glDrawPixels(2, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depths);
        // 24 bits are kept, so the low byte reads back as zero; the third pixel still holds the
        // cleared far depth.
        ASSERT_EQ(readValues<GLuint>(3, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT),
                  (std::vector<GLuint>{0x12345600, 0xC0000000, 0xFFFFFF00}))
            << frame;
        ASSERT_NEAR(readValues<float>(2, GL_DEPTH_COMPONENT, GL_FLOAT)[1], 0.75, 1e-6);
    }
    // Without a mirrored frame among those checked, the loop would have proved nothing about that
    // state.
    EXPECT_GT(mirroredFrames, 0);
}

}  // namespace
}  // namespace sarne::test
