// How images get into texture levels: the storage formats, sub-images, copies and the refusals.
#include "tests/pixel/images.h"

namespace sarne::test {
namespace {

// Nearest filtering and GL_REPLACE make a fragment show the stored texel itself, so the tests can
// compare what was stored with both a read-back and a sample.
class TexImage : public testing::Test {
protected:
    void SetUp() override {
        window.usePixelCoordinates();
        useFilters(GL_NEAREST, GL_NEAREST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        // Images come from tight arrays; at the default alignment of 4, the second row of a
        // two-byte-wide sub-image would be read past its data.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }

    static void oneTexel(GLint internalFormat, GLenum format, GLenum type, const void* texel) {
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, 1, 1, 0, format, type, texel);
    }

    GlWindow window{trueColor()};
};

// Read back, luminance and intensity arrive in red alone; sampled, components the format lacks
// come from the fragment colour {1, 2, 3, 7}. GL_R3_G3_B2 is kept with 5, 6 and 5 bits, so red
// 0x88 becomes 17, and 17 * 255 / 31 = 139.8 reads back as 140 but samples as 139.
TEST_F(TexImage, EachInternalFormatKeepsItsComponents) {
    const struct {
        GLint internalFormat;
        Rgba read, sampled;
        GLenum sizeQuery;
        GLint size;
    } cases[] = {
        {1, {0x88, 0, 0, 255}, {0x88, 0x88, 0x88, 7}, GL_TEXTURE_LUMINANCE_SIZE, 8},
        {GL_LUMINANCE12_ALPHA4, {0x88, 0, 0, 0x2F}, {0x88, 0x88, 0x88, 0x2F}, GL_TEXTURE_ALPHA_SIZE, 8},
        {GL_R3_G3_B2, {140, 69, 8, 255}, {139, 68, 8, 7}, GL_TEXTURE_GREEN_SIZE, 6},
        {GL_RGB5_A1, {0x88, 0x44, 0, 0x22}, {0x88, 0x44, 0, 0x22}, GL_TEXTURE_RED_SIZE, 4},
        {GL_ALPHA16, {0, 0, 0, 0x2F}, {1, 2, 3, 0x2F}, GL_TEXTURE_ALPHA_SIZE, 8},
        {GL_INTENSITY, {0x88, 0, 0, 255}, {0x88, 0x88, 0x88, 0x88}, GL_TEXTURE_INTENSITY_SIZE, 8},
    };
    glEnable(GL_TEXTURE_2D);
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.internalFormat);
        solidLevel(0, 2, 2, {0x88, 0x44, 0x0F, 0x2F}, expected.internalFormat);
        EXPECT_EQ(levelImage()[3], expected.read);
        EXPECT_EQ(texturedFragment(0.9f, 0.9f, {1, 2, 3, 7}), expected.sampled);
        EXPECT_EQ(levelParameter(expected.sizeQuery), expected.size);
        EXPECT_EQ(levelParameter(GL_TEXTURE_COMPONENTS), expected.internalFormat);
    }
}

TEST_F(TexImage, BytesAreTruncatedAndEverythingElseIsRoundedAndClamped) {
    glEnable(GL_TEXTURE_2D);
    // 0x0F >> 3 is 1 of 31 and shows as 8; 0x07 >> 2 is 1 of 63 and shows as 4. As a float the
    // same red is 1.8 of 31 and rounds to 2, which shows as 16.
    oneTexel(GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, Bytes{0x0F, 0x07, 0xFF}.data());
    EXPECT_EQ(texturedFragment(0, 0), (Rgba{8, 4, 255, 255}));
    const float floats[] = {15 / 255.0f, 5, -5};
    oneTexel(GL_RGB, GL_RGB, GL_FLOAT, floats);
    EXPECT_EQ(texturedFragment(0, 0), (Rgba{16, 255, 0, 255}));
    // 0x80 and 0xC0 are negative as signed bytes and clamp to 0, which leaves green and alpha at
    // full.
    oneTexel(GL_RGBA, GL_BGRA_EXT, GL_BYTE, Bytes{0x80, 0x7F, 0xC0, 0x7F}.data());
    EXPECT_EQ(texturedFragment(0, 0), kGreen);
}

TEST_F(TexImage, ChannelsKeepTheirPlacesAndTransferApplies) {
    const std::pair<GLenum, Bytes> reds[] = {
        {GL_BGR_EXT, {0, 0, 255}}, {GL_BGRA_EXT, {0, 0, 255, 255}}, {GL_ABGR_EXT, {255, 0, 0, 255}}, {GL_RED, {255}}};
    for (const GLint internalFormat : {GL_RGB, GL_RGBA}) {
        for (const auto& [format, bytes] : reds) {
            oneTexel(internalFormat, format, GL_UNSIGNED_BYTE, bytes.data());
            EXPECT_EQ(levelImage()[0], kRed) << format;
        }
    }
    glPixelTransferf(GL_RED_SCALE, 0);
    glPixelTransferf(GL_BLUE_BIAS, 1);
    oneTexel(GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, &kRed);
    // Reading transfers too, so the upload's scale and bias are undone first and a different bias
    // is set: the blue can come only from the upload and the green only from the read.
    glPixelTransferf(GL_RED_SCALE, 1);
    glPixelTransferf(GL_BLUE_BIAS, 0);
    glPixelTransferf(GL_GREEN_BIAS, 1);
    EXPECT_EQ(levelImage()[0], (Rgba{0, 255, 255, 255}));
}

TEST_F(TexImage, RefusalsLeaveTheLevelAsItWas) {
    solidLevel(0, 4, 4, kGreen);
    static Rgba data[4];
    static constexpr auto image = [](GLint level, GLint internalFormat, int width, int height, int border = 0,
                                     GLenum format = GL_RGBA, GLenum type = GL_UNSIGNED_BYTE) {
        glTexImage2D(GL_TEXTURE_2D, level, internalFormat, width, height, border, format, type, data);
    };
    static constexpr auto subImage = [](GLint level, int x, int width, GLenum target = GL_TEXTURE_2D) {
        glTexSubImage2D(target, level, x, 0, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, data);
    };
    // Level 0 takes up to 1024 texels a side, each further level half as many down to 1 at level
    // 10, and only powers of two. Extreme values, such as the sub-image offset INT_MAX with width
    // 2, must be refused without a sum or product wrapping into range. The one GL_NO_ERROR entry
    // passes no data and has to leave the texels alone too.
    expectRefusals({
        {GL_INVALID_VALUE, [] { image(0, GL_RGB, 64, 48); }},
        {GL_INVALID_VALUE, [] { image(0, GL_RGB, 2048, 1); }},
        {GL_INVALID_VALUE, [] { image(1, GL_RGB, 1024, 1); }},
        {GL_INVALID_VALUE, [] { image(10, GL_RGB, 1 << 22, 1 << 22); }},
        {GL_INVALID_VALUE, [] { image(11, GL_RGB, 1, 1); }},
        {GL_INVALID_VALUE, [] { image(0, GL_RGB, INT_MIN, 3, 1); }},
        {GL_INVALID_VALUE, [] { image(0, GL_RGB, 5, 5, 2); }},
        {GL_INVALID_VALUE, [] { image(0, GL_COLOR_INDEX8_EXT, 1, 1); }},
        {GL_INVALID_VALUE, [] { image(0, GL_COLOR_INDEX, 1, 1, 0, GL_COLOR_INDEX); }},
        {GL_INVALID_VALUE, [] { image(0, 5, 1, 1); }},
        {GL_INVALID_VALUE, [] { image(0, 0, 1, 1); }},
        {GL_INVALID_ENUM, [] { image(0, 5, 1, 1, 0, GL_DEPTH_COMPONENT); }},
        {GL_INVALID_VALUE, [] { glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA_MODE, 1, 0, GL_RGB, GL_BYTE, data); }},
        {GL_INVALID_VALUE, [] { glTexImage1D(GL_PROXY_TEXTURE_1D, 0, -1, 1, 0, GL_RGB, GL_BYTE, data); }},
        {GL_INVALID_VALUE, [] { glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RED, 0, 0, 4, 4, 0); }},
        {GL_INVALID_VALUE, [] { glCopyTexImage1D(GL_TEXTURE_1D, 0, GL_COLOR_INDEX, 0, 0, 4, 0); }},
        {GL_INVALID_ENUM, [] { image(0, GL_RGB, 1, 1, 0, GL_DEPTH_COMPONENT); }},
        {GL_INVALID_ENUM, [] { image(0, GL_RGB, 1, 1, 0, GL_RGB, 0); }},
        {GL_INVALID_OPERATION, [] { image(0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_SHORT_4_4_4_4_EXT); }},
        {GL_INVALID_ENUM, [] { glTexImage1D(GL_TEXTURE_2D, 0, GL_RGB, 1, 0, GL_RGB, GL_BYTE, data); }},
        {GL_INVALID_VALUE, [] { subImage(0, -1, 1); }},
        {GL_INVALID_VALUE, [] { subImage(0, 2, 3); }},
        {GL_INVALID_VALUE, [] { subImage(0, INT_MAX, 2); }},
        {GL_INVALID_OPERATION, [] { subImage(1, 0, 1); }},
        {GL_INVALID_ENUM, [] { subImage(0, 0, 1, GL_PROXY_TEXTURE_2D); }},
        {GL_NO_ERROR, [] { glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RGB, GL_FLOAT, nullptr); }},
        {GL_INVALID_ENUM, [] { glCopyTexImage2D(GL_TEXTURE_2D, 0, 3, 0, 0, 4, 4, 0); }},
        {GL_INVALID_ENUM, [] { glCopyTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGB, 0, 0, 4, 4, 0); }},
        {GL_INVALID_OPERATION, [] { glBegin(GL_POINTS), image(0, GL_RGB, 1, 1), glEnd(); }},
    });
    EXPECT_EQ(levelImage(), std::vector(16, kGreen));
}

TEST_F(TexImage, AProxyRecordsWhatWouldFit) {
    for (const auto& [size, recorded] : {std::pair{1026, 1026}, {2050, 0}}) {
        // Less a border of 1 on each side, 1026 is 1024 texels and fits, while 2050 is 2048 and
        // does not; a proxy reports that with zeros instead of an error. The pointer leads to a
        // single int, so reading pixels through it would run far out of bounds.
        glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA8, size, size, 1, GL_RGBA, GL_FLOAT, &size);
        EXPECT_EQ(glGetError(), GL_NO_ERROR);
        EXPECT_EQ(levelParameter(GL_TEXTURE_WIDTH, 0, GL_PROXY_TEXTURE_2D), recorded);
        EXPECT_EQ(levelParameter(GL_TEXTURE_COMPONENTS, 0, GL_PROXY_TEXTURE_2D), recorded ? GL_RGBA8 : 0);
    }
}

TEST_F(TexImage, WithoutMemoryTheLevelIsEmptyAndTexturingIsOff) {
    glEnable(GL_TEXTURE_2D);
    solidLevel(0, 2, 2, kGreen);
    ASSERT_EQ(texturedFragment(0, 0), kGreen);
    host::failAllocation();
    // Allocating and reallocating both have to fail, as either could supply the memory for the
    // bigger level. The faults are cleared before the draw, so its white comes from the empty
    // level.
    host::failCall("GlobalReAlloc");
    solidLevel(0, 64, 64, kRed);
    host::clearFaults();
    EXPECT_EQ(glGetError(), GL_OUT_OF_MEMORY);
    EXPECT_EQ(levelParameter(GL_TEXTURE_WIDTH), 0);
    EXPECT_EQ(texturedFragment(0, 0), kWhite);
}

TEST_F(TexImage, SubImagesReachTheBorder) {
    Bytes texels(16);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 4, 4, 1, GL_ALPHA, GL_UNSIGNED_BYTE, texels.data());
    // Offsets count from the first texel inside the border, so -1, 1 is column 0 of row 2 in the
    // full 4 x 4 image, at index 8.
    glTexSubImage2D(GL_TEXTURE_2D, 0, -1, 1, 2, 2, GL_ALPHA, GL_UNSIGNED_BYTE, Bytes{1, 2, 3, 4}.data());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(texels, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 3, 4, 0, 0}));

    const Rgba row[] = {kRed, kGreen, kGreen, kBlack};
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 4, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
    // The interior is two texels wide, so offset 2 is the right border, the last of the four.
    glTexSubImage1D(GL_TEXTURE_1D, 0, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE, &kBlue);
    EXPECT_EQ(levelImage(0, GL_TEXTURE_1D), (std::vector{kRed, kGreen, kGreen, kBlue}));
}

TEST(CopyTexImage, TexelsLandAtTheirOwnOffsetsWhenTheRectangleLeavesTheWindow) {
    GlWindow window(exactTextures(trueColor(4, 4)));
    const std::vector<Rgba> pixels = numberedPixels(4, 4);
    drawImage(4, 4, pixels);

    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 4, 4, 1);
    EXPECT_EQ(levelImage(), pixels);
    glCopyTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 2, 3, 2, 0);
    // Window column -1 lies outside, so texel 0 keeps pixels[14], and texel 1 takes column 0 of
    // row 1, pixels[4].
    glCopyTexSubImage1D(GL_TEXTURE_1D, 0, 0, -1, 1, 2);
    EXPECT_EQ(levelImage(0, GL_TEXTURE_1D), (std::vector{pixels[14], pixels[4]}));

    solidLevel(0, 4, 4, kWhite);
    // The rectangle covers columns -1 to 1 and rows -2 to 0, of which only columns 0 and 1 of row
    // 0 exist. Column 0 lands at 1 + 1 = 2 and row 0 at 1 + 2 = 3, which is index 14.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 1, 1, -1, -2, 3, 3);
    std::vector expected(16, kWhite);
    expected[14] = pixels[0];
    expected[15] = pixels[1];
    EXPECT_EQ(levelImage(), expected);
}

TEST_F(TexImage, ACopyClippedToNothingStillChangesTheTexture) {
    glEnable(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    // A 1 x 1 level is a whole chain by itself. The copy reads no pixel, yet makes level 0 2 x 2,
    // and the mipmap filter then needs a level 1, so the next draw has to notice the change.
    solidLevel(0, 1, 1, kGreen);
    ASSERT_EQ(texturedFragment(0, 0), kGreen);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 100, 100, 2, 2, 0);
    EXPECT_EQ(texturedFragment(0, 0), kWhite);  // level 1 is missing now
}

}  // namespace
}  // namespace sarne::test
