// The pixel state: its commands, their errors, and what scale, bias, shift and the maps do to an image.
#include <cmath>
#include <set>

#include "tests/pixel/images.h"

namespace sarne::test {
namespace {

// glDrawPixels does not move the raster position, so successive draws start at the same corner and
// overwrite each other, and drawn reads from there.
class Transfer : public testing::Test {
protected:
    void SetUp() override {
        window.usePixelCoordinates();
        glRasterPos2i(0, 0);
    }

    // What was drawn, read without the transfer that is in force.
    static std::vector<Rgba> drawn(int count) {
        // Reading applies the transfer too, so it is made neutral between push and pop. The
        // contents of the maps are not part of the pushed state, but with GL_MAP_COLOR off they do
        // not matter.
        glPushAttrib(GL_PIXEL_MODE_BIT);
        glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
        for (const GLenum scale : {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE}) {
            glPixelTransferf(scale, 1);
        }
        for (const GLenum bias : {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS, GL_ALPHA_BIAS}) glPixelTransferf(bias, 0);
        const std::vector<Rgba> pixels = readImage(0, 0, count, 1);
        glPopAttrib();
        return pixels;
    }

    static void loadMap(GLenum map, const std::vector<float>& values) {
        glPixelMapfv(map, values.size(), values.data());
    }

    GlWindow window{trueColor()};
};

TEST_F(Transfer, BadArgumentsAreRefused) {
    static float data[4];
    // Floats round to the nearest integer: -0.6 becomes -1 and is refused, -0.4 becomes 0 and
    // passes. Index maps need a power of two of entries, so 3 is refused. The read of INT_MAX
    // columns must be found too large before anything is written to the 16 bytes of data.
    expectRefusals({
        {GL_INVALID_VALUE, [] { glPixelStorei(GL_UNPACK_ALIGNMENT, 3); }},
        {GL_INVALID_VALUE, [] { glPixelStoref(GL_UNPACK_ROW_LENGTH, -0.6f); }},
        {GL_NO_ERROR, [] { glPixelStoref(GL_UNPACK_ROW_LENGTH, -0.4f); }},
        {GL_INVALID_ENUM, [] { glPixelStorei(GL_MAP_COLOR, 1); }},
        {GL_INVALID_ENUM, [] { glPixelTransferi(GL_ZOOM_X, 2); }},
        {GL_INVALID_VALUE, [] { glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 3, data); }},
        {GL_INVALID_VALUE, [] { glPixelMapfv(GL_PIXEL_MAP_S_TO_S, 0, data); }},
        {GL_INVALID_VALUE, [] { glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 65537, data); }},
        {GL_INVALID_ENUM, [] { glPixelMapfv(GL_PIXEL_MAP_A_TO_A + 1, 1, data); }},
        {GL_INVALID_ENUM, [] { glReadBuffer(GL_FRONT_AND_BACK); }},
        {GL_INVALID_OPERATION, [] { glReadBuffer(GL_AUX0); }},
        {GL_INVALID_OPERATION, [] { glReadBuffer(GL_RIGHT); }},
        {GL_INVALID_VALUE, [] { glDrawPixels(-1, 1, GL_RGB, GL_FLOAT, data); }},
        {GL_INVALID_ENUM, [] { glDrawPixels(1, 1, GL_RGB, GL_BITMAP, data); }},
        {GL_INVALID_OPERATION, [] { glReadPixels(0, 0, 1, 1, GL_RGB, GL_BITMAP, data); }},
        {GL_INVALID_OPERATION, [] { glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE_3_3_2_EXT, data); }},
        {GL_INVALID_OPERATION, [] { glReadPixels(0, 0, 1, 1, GL_COLOR_INDEX, GL_FLOAT, data); }},
        {GL_INVALID_ENUM, [] { glDrawPixels(1, 1, 1, GL_FLOAT, data); }},  // the driver's own format and type
        {GL_INVALID_ENUM, [] { glReadPixels(0, 0, 1, 1, GL_RGB, 0, data); }},
        {GL_INVALID_ENUM, [] { glCopyPixels(0, 0, 1, 1, GL_RGB); }},
        {GL_INVALID_OPERATION, [] { glBegin(GL_POINTS), glCopyPixels(0, 0, 1, 1, GL_COLOR), glEnd(); }},
        {GL_OUT_OF_MEMORY, [] { glReadPixels(0, 0, INT_MAX, 2, GL_RGBA, GL_FLOAT, data); }},  // rows 32 GB apart
    });
    EXPECT_EQ(getInteger(GL_UNPACK_ALIGNMENT), 4);
    EXPECT_EQ(getInteger(GL_READ_BUFFER), GL_BACK);

    glPixelStoref(GL_PACK_ALIGNMENT, 7.6f);
    glPixelTransferf(GL_INDEX_SHIFT, -1.5f);
    EXPECT_EQ(getInteger(GL_PACK_ALIGNMENT), 8);
    EXPECT_EQ(getInteger(GL_INDEX_SHIFT), -2);
}

TEST(PixelCommands, AbsentBuffersAreRefusedExceptForDrawingDepths) {
    GlWindow window({.doubleBuffer = false, .depth = false});
    static GLuint depth;
    expectRefusals({
        {GL_INVALID_OPERATION, [] { glReadBuffer(GL_BACK); }},
        {GL_INVALID_OPERATION, [] { glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &depth); }},
        {GL_INVALID_OPERATION, [] { glCopyPixels(0, 0, 1, 1, GL_DEPTH); }},
        {GL_NO_ERROR, [] { glDrawPixels(1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &depth); }},
    });
    // Drawn depths become fragments of the current raster colour, white by default, and without a
    // depth buffer no depth test holds them back.
    EXPECT_EQ(readPixel(), kWhite);
}

TEST_F(Transfer, ScaleAndBiasAgreeOnEveryRouteAndFillMissingComponents) {
    // Bytes count as fractions of 255: 153 * 2 clamps to 255, a bias of 0.2 adds 51, and the
    // missing alpha of 1 becomes 0.4, or 102. The BGR draw holds the same two pixels in another
    // order and has to match.
    glPixelTransferf(GL_RED_SCALE, 2);
    glPixelTransferf(GL_GREEN_BIAS, 0.2f);
    glPixelTransferf(GL_BLUE_BIAS, -0.2f);
    glPixelTransferf(GL_ALPHA_SCALE, 0.4f);
    const std::vector<Rgba> expected{{255, 51, 0, 102}, {120, 151, 49, 102}};
    glDrawPixels(2, 1, GL_RGB, GL_UNSIGNED_BYTE, Bytes{153, 0, 20, 60, 100, 100}.data());
    EXPECT_EQ(drawn(2), expected);
    glDrawPixels(2, 1, GL_BGR_EXT, GL_UNSIGNED_BYTE, Bytes{20, 0, 153, 100, 100, 60}.data());
    EXPECT_EQ(drawn(2), expected);

    glDrawPixels(1, 1, GL_RED, GL_UNSIGNED_BYTE, Bytes{60}.data());
    EXPECT_EQ(drawn(1)[0], (Rgba{120, 51, 0, 102}));
    // 120 * 2 is 240, 51 + 51 is 102, and 102 * 0.4 = 40.8 rounds to 41.
    EXPECT_EQ(readPixel(), (Rgba{240, 102, 0, 41}));  // reading transfers once more
}

TEST(TransferOn565, ClampsAtEachChannelsOwnMaximumAndKeepsFractionsForTheDither) {
    GlWindow window({.doubleBuffer = false});
    window.usePixelCoordinates();
    glRasterPos2i(0, 0);
    glPixelTransferf(GL_RED_SCALE, 2);
    // Each colour becomes four pixels wide, so columns 4 and 5 are neighbours within the second.
    // The first red, 1.2, must stop at 31 or it would spill out of its five bits; the second is
    // 0.5 * 31 = 15.5, and the two columns show 15 and 16 in either order.
    glPixelZoom(4, 1);
    const float colors[] = {0.6f, 1, 0, 0.25f, 0, 1};
    glDrawPixels(2, 1, GL_RGB, GL_FLOAT, colors);
    glFinish();
    // Red 15.5 rounds up at half of the dither thresholds, which in every row are those of alternate columns.
    const auto at = [&](int x) { return window.shownPixel(x, window.height() - 1); };
    EXPECT_EQ(at(0), 0xFFE0u);
    EXPECT_EQ((std::set{at(4), at(5)}), (std::set{15u << 11 | 31, 16u << 11 | 31}));
}

TEST_F(Transfer, ColorMapsAreIndexedByRoundingAndTheByteTablesFollowThem) {
    glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
    loadMap(GL_PIXEL_MAP_R_TO_R, {0.2f, 0.4f, 0.6f, 1.7f});
    // The index is the component times 3, rounded: 0.5 gives 1.5 and picks entry 2, which is 0.6
    // or 153. Negative values and NaN pick entry 0, values above 1 the last, whose 1.7 clamps to
    // 255. The other channels, alpha included, go through their initial one-entry maps, which hold
    // 0.
    const float reds[] = {0.5f, -0.3f, 7, NAN};
    glDrawPixels(4, 1, GL_RED, GL_FLOAT, reds);
    EXPECT_EQ(drawn(4), (std::vector<Rgba>{{153, 0, 0, 0}, {51, 0, 0, 0}, {255, 0, 0, 0}, {51, 0, 0, 0}}));

    drawImage(1, 1, {{100, 0, 0, 0}});
    EXPECT_EQ(drawn(1)[0].r, 102);
    // With two entries, 100 / 255 rounds to entry 0 and gives 255; a byte table left over from the
    // four-entry map would give 102 again.
    const GLushort inverse[] = {0xFFFF, 0};
    glPixelMapusv(GL_PIXEL_MAP_R_TO_R, 2, inverse);
    drawImage(1, 1, {{100, 0, 0, 0}});
    EXPECT_EQ(drawn(1)[0].r, 255);

    // Loading no entries leaves a map of size 1, not the previous 2, although a size of 0 is
    // refused for the stencil map.
    loadMap(GL_PIXEL_MAP_R_TO_R, {});
    EXPECT_EQ(getInteger(GL_PIXEL_MAP_R_TO_R_SIZE), 1);
}

TEST_F(Transfer, IndicesAreShiftedAndMappedToColors) {
    loadMap(GL_PIXEL_MAP_I_TO_R, {0, 0.2f, 0.4f, 0.6f, 0.8f, 1, 1, 1});
    loadMap(GL_PIXEL_MAP_I_TO_A, {1, 0});
    glPixelTransferi(GL_INDEX_SHIFT, -2);
    glPixelTransferi(GL_INDEX_OFFSET, 1);
    // 13 >> 2 plus 1 is 4, and 32 >> 2 plus 1 is 9. Each map masks the index with its own size
    // less one: red uses entries 4 and 9 & 7 = 1, alpha uses 4 & 1 = 0 and 9 & 1 = 1.
    const std::vector<Rgba> expected{{204, 0, 0, 255}, {51, 0, 0, 0}};  // indices 4 and 9
    glDrawPixels(2, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, Bytes{13, 32}.data());
    EXPECT_EQ(drawn(2), expected);
    // Without this clear the second route, with shorts, could pass on the pixels left by the
    // first.
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawPixels(2, 1, GL_COLOR_INDEX, GL_UNSIGNED_SHORT, std::vector<GLushort>{13, 32}.data());
    EXPECT_EQ(drawn(2), expected);
}

TEST_F(Transfer, StencilShiftsAreLimitedAndMapped) {
    glDrawPixels(1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, Bytes{13}.data());
    // A left shift counts modulo 32, so 40 acts as 8 and 33 as 1, while a right shift by 40 gives
    // 0. INT_MIN has no positive counterpart and cannot simply be negated.
    for (const auto& [shift, expected] :
         {std::pair{-2, 3}, {3, 104}, {20, 13 << 20}, {40, 13 << 8}, {33, 26}, {-40, 0}, {INT_MIN, 0}}) {
        glPixelTransferi(GL_INDEX_SHIFT, shift);
        EXPECT_EQ(readValues<GLint>(1, GL_STENCIL_INDEX, GL_INT)[0], expected) << shift;
        glDrawPixels(1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, Bytes{255}.data());  // builds the tables with that shift
    }
    glPixelTransferi(GL_INDEX_SHIFT, 0);
    glPixelTransferi(GL_MAP_STENCIL, GL_TRUE);
    loadMap(GL_PIXEL_MAP_S_TO_S, {10, 20.5f, 30, 40});
    // 13 & 3 selects entry 1, and 20.5 rounds up to 21.
    EXPECT_EQ(readValues<GLint>(1, GL_STENCIL_INDEX, GL_INT)[0], 21);
}

TEST_F(Transfer, DepthsAreScaledAndClamped) {
    // Depths are written only while the depth test is enabled, so it is on with a function that
    // passes.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glPixelTransferf(GL_DEPTH_SCALE, 2);
    glPixelTransferf(GL_DEPTH_BIAS, -0.25f);
    // Scale and bias apply on drawing and again on reading: 0.375 is stored as 0.5 and read as
    // 0.75. 0.0625 and 0.75 leave the range and are clamped at either end.
    const GLuint depths[] = {0x10000000, 0x60000000, 0xC0000000};
    glDrawPixels(3, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depths);
    const std::vector<GLuint> read = readValues<GLuint>(3, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    EXPECT_EQ(read[0], 0u);
    EXPECT_NEAR(read[1], 0xC0000000, 0x20000);
    EXPECT_EQ(read[2], 4294964992u);
}

TEST_F(Transfer, WithoutMemoryTheOldMapStaysAndTheNextDrawWorks) {
    loadMap(GL_PIXEL_MAP_R_TO_R, {1, 1});
    host::failAllocation();
    loadMap(GL_PIXEL_MAP_R_TO_R, {0, 0, 0});
    EXPECT_EQ(glGetError(), GL_OUT_OF_MEMORY);

    glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
    // After the clear, red can come only from a later draw. Through the old map {1, 1} black's red
    // of 0 becomes 255; the map that failed to load would give 0.
    glClear(GL_COLOR_BUFFER_BIT);
    host::failAllocation(2);
    drawImage(1, 1, {kBlack});
    EXPECT_EQ(glGetError(), GL_OUT_OF_MEMORY);
    drawImage(1, 1, {kBlack});
    EXPECT_EQ(drawn(1)[0], (Rgba{255, 0, 0, 0}));
}

TEST(Unpacking, ABitmapIsRepackedFromAnyBitOfAnyByte) {
    GlWindow window;
    // 45 bits need 6 bytes, which the default alignment pads to 8, and one skipped row plus 32
    // used ones make 33.
    Bytes rows(33 * 8);
    for (uint8_t& byte : rows) byte = rand();
    for (const bool lsbFirst : {false, true}) {
        glPixelStorei(GL_UNPACK_LSB_FIRST, lsbFirst);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 45);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 11);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 1);
        glPolygonStipple(rows.data());
        Bytes stipple(128);
        glGetPolygonStipple(stipple.data());
        for (int i = 0; i < 32 * 32; ++i) {
            // The first bit is 64 + 11 = 75, in byte 9 at place 3, counted from the low end if
            // lsbFirst and else from the high end. The unpack setting does not affect the stipple
            // read back, which starts at the high bit.
            const int bit = (i / 32 + 1) * 64 + 11 + i % 32;
            ASSERT_EQ(stipple[i / 8] >> (7 - i % 8) & 1, rows[bit / 8] >> (lsbFirst ? bit % 8 : 7 - bit % 8) & 1) << i;
        }
    }
}

}  // namespace
}  // namespace sarne::test
