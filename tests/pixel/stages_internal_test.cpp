// The stages, modes and filters that no command reaches, driven by hand.
#include <cmath>

#include "context.h"
#include "pixel/image_format.h"
#include "pixel/image_layout.h"
#include "pixel/texture/sampling_fixed.h"
#include "pixel/texture/storage_formats.h"
#include "tests/pixel/images.h"

namespace sarne::test {
namespace {

// One pixel from memory to memory.
template <class Out>
Out convertPixel(GLenum format, GLenum type, const void* in, GLenum outFormat, GLenum outType,
                 void (*setModes)(GlPixelSpan&) = nullptr) {
    GlContext* ctx = currentContext();
    Out out{};
    GlPixelSpan span;
    __glDescribeSourceImage(ctx, &span, 1, 1, format, type, in, true);
    // The destination is the returned object itself, so the result is the stored bit pattern, and
    // Out must be as large as one pixel of outFormat and outType.
    span.dst = ownImageSide(outFormat, outType, &out, 1);
    __glComputeSrcImageLayout(&span);
    __glComputeDstImageLayout(&span);
    // The flags go in after the description and both layouts, so nothing those calls write can
    // undo them, and before the store that must see them.
    if (setModes) setModes(span);
    ctx->procs.pixelsToMemoryStore(ctx, nullptr, &span, true);
    return out;
}

TEST(Stages, TheStorageFormatsThatNoInternalFormatGets) {
    GlWindow window;
    constexpr Rgba kBytes{0xFF, 0x0F, 0x80, 0x80};
    // Alpha 0.5 is a tie in the formats that have an alpha, and ties go to even: 7.5 of 15 becomes
    // 8, 0.5 of 1 becomes 0.
    const float floats[] = {1, 15 / 255.0f, 0, 0.5f};
    const struct {
        TexStorageId storage;
        uint16_t fromBytes, fromFloats;
        Rgba readBack;  // of the first
    } cases[] = {
        {kStorageRgb332, 0xE2, 0xE0, {255, 0, 170, 255}},
        {kStorageRgb555, 0xFC30, 0xFC40, {255, 8, 132, 255}},
        {kStorageRgba4444, 0xF188, 0xF108, {255, 17, 136, 136}},
        {kStorageRgba5551, 0xF8A1, 0xF880, {255, 16, 132, 255}},
        {kStorageArgb1555, 0xFC30, 0x7C40, {255, 8, 132, 255}},
    };
    for (const auto& [id, fromBytes, fromFloats, readBack] : cases) {
        const GLenum format = texStorageFormat(id)->pixelFormat, type = texStorageFormat(id)->pixelType;
        // Green 0x0F separates truncation from rounding: 15 * 31 / 255 is 1.8, stored as 1 in the
        // 555 and 1555 words but as 2 in the 5551 word.
        EXPECT_EQ(convertPixel<uint16_t>(GL_RGBA, GL_UNSIGNED_BYTE, &kBytes, format, type), fromBytes) << id;
        // Into the same format the halves are not scaled on the way, so they stay ties.
        EXPECT_EQ(convertPixel<uint16_t>(format, GL_FLOAT, floats, format, type), fromFloats) << id;
        EXPECT_EQ(convertPixel<Rgba>(format, type, &fromBytes, GL_RGBA, GL_UNSIGNED_BYTE), readBack) << id;
    }
    EXPECT_EQ(convertPixel<uint16_t>(GL_LUMINANCE, GL_UNSIGNED_BYTE, &kBytes.g, GL_RGB, kTypeRgb555), 0x8421);
    EXPECT_EQ(convertPixel<uint16_t>(GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, &kBytes.g, GL_RGBA, kTypeArgb1555), 0x8421);
    // The alpha 0x0F loses its low four bits and becomes 0, whereas the 4444 green in the table
    // rounds 0.88 up to 1.
    EXPECT_EQ(convertPixel<uint16_t>(GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, &kBytes.r, GL_RGBA, kTypeArgb4444), 0x0FFF);
}

TEST(Stages, RawIntegersAndZeroAlpha) {
    GlWindow window;
    const GLuint word = 0x1234;
    const auto raw = [](GlPixelSpan& span) { span.rawIntegers = true; };
    // Scaled as a fraction of 32 bits, 0x1234 would all but vanish; raw values keep their low bits
    // instead, so the byte gets 0x34.
    EXPECT_EQ(convertPixel<GLshort>(GL_RED, GL_UNSIGNED_INT, &word, GL_RED, GL_SHORT, raw), 0x1234);
    EXPECT_EQ(convertPixel<GLubyte>(GL_RED, GL_UNSIGNED_INT, &word, GL_RED, GL_UNSIGNED_BYTE, raw), 0x34);

    const auto zeroAlpha = [](GlPixelSpan& span) { span.zeroAlpha = true; };
    EXPECT_EQ(convertPixel<Rgba>(GL_BGR_EXT, GL_UNSIGNED_BYTE, &kRed, GL_RGBA, GL_UNSIGNED_BYTE, zeroAlpha),
              (Rgba{0, 0, 255, 0}));
    EXPECT_EQ(convertPixel<Rgba>(GL_INTENSITY, GL_UNSIGNED_BYTE, &kRed, GL_RGBA, GL_UNSIGNED_BYTE), kWhite);
}

TEST(Stages, ImageSizesDoNotWrap) {
    EXPECT_EQ(__glComputeImageSize(10, 3, GL_COLOR_INDEX, GL_BITMAP), 6);
    EXPECT_EQ(__glComputeImageSize(3, 2, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4_EXT), 12);
    EXPECT_EQ(__glComputeImageSize(INT_MAX, 0, GL_RGBA, GL_FLOAT), 0);
    // 2^14 * 2^14 * 16 bytes is 2^32 and the next size is 2^64, so a product kept in 32 or in 64
    // bits would wrap to 0 and pass for an empty image.
    EXPECT_EQ(__glComputeImageSize(1 << 14, 1 << 14, GL_RGBA, GL_FLOAT), kImageTooLarge);
    EXPECT_EQ(__glComputeImageSize(1 << 30, 1 << 30, GL_RGBA, GL_FLOAT), kImageTooLarge);
}

TEST(Stages, StackedImagesAreUnpackedWithoutPaddingOrSwapping) {
    GlWindow window;
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_TRUE);
    // At the default alignment of 4, a row of one short takes the space of two, so the skipped row
    // is the leading 9, 9 and each later 9 is padding. The skip counts once, not for each of the
    // two images.
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 1);
    const GLushort padded[] = {9, 9, 0x0102, 9, 0x0304, 9, 0x0506, 9, 0x0708};
    std::vector<GLushort> tight(4);
    __glUnpackImage3D(currentContext(), 1, 2, 2, GL_RED, GL_UNSIGNED_SHORT, padded, tight.data());
    EXPECT_EQ(tight, (std::vector<GLushort>{0x0201, 0x0403, 0x0605, 0x0807}));
}

// A 4 x 4 chain whose red names the level; in level 0, green counts the columns and blue the rows.
class Filters : public testing::Test {
protected:
    void SetUp() override {
        std::vector<Rgba> texels;
        for (int i = 0; i < 16; ++i) texels.push_back({0, uint8_t(i % 4 * 80), uint8_t(i / 4 * 80), 255});
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        solidLevel(1, 2, 2, {100, 0, 0, 255}, GL_RGBA);
        solidLevel(2, 1, 1, {255, 0, 0, 255}, GL_RGBA);
        glEnable(GL_TEXTURE_2D);
    }

    static Rgba sample(GlFixedTexFilter filter, int32_t lod, double s = 0, double t = 0) {
        Rgba texel{};
        // Coordinates are 16.16 fixed point, so 65536 is one texture width. The level has the same
        // scale, with 0x8000 as half a level.
        filter(currentContext()->textures.boundTextures[kTarget2D], lod, int32_t(s * 65536), int32_t(t * 65536),
               &texel.r);
        return texel;
    }

    GlWindow window{exactTextures()};
};

TEST_F(Filters, FixedPointCoordinatesFloorWrapAndClamp) {
    // -0.125 * 4 is -0.5, which floors to column -1 and wraps to 3; truncation would pick column
    // 0. In t, 0.6 * 4 is 2.4, row 2.
    EXPECT_EQ(sample(__glFilterNearestFixed, 0, -0.125, 1000.6), (Rgba{0, 240, 160, 255}));
    EXPECT_EQ(sample(__glFilterLinearFixed, 0, 0.0625, 0.5), (Rgba{0, 59, 120, 255}));  // 0.75 is 49152 / 65535 here
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    // 16384 is 2^30 in fixed point, and times the width of 4 it is 2^32, which 32 bits would turn
    // into column 0.
    EXPECT_EQ(sample(__glFilterNearestFixed, 0, 16384).g, 240);
    EXPECT_EQ(sample(__glFilterNearestFixed, 0, -0.125).g, 0);
    EXPECT_NEAR(sample(__glFilterLinearFixed, 0, 3, 0.125).a, 127, 1);  // half is border
}

TEST_F(Filters, FixedPointLevels) {
    EXPECT_EQ(sample(__glFilterNearestMipmapNearestFixed, 0x7FFF).r, 0);
    EXPECT_EQ(sample(__glFilterLinearMipmapNearestFixed, 0x8000).r, 100);
    EXPECT_EQ(sample(__glFilterNearestMipmapNearestFixed, INT32_MAX).r, 255);
    EXPECT_NEAR(sample(__glFilterNearestMipmapLinearFixed, 0x18000).r, 128 + 100 * 127 / 255, 1);
    EXPECT_EQ(sample(__glFilterLinearMipmapLinearFixed, 0x20000).r, 255);
    EXPECT_EQ(sample(__glFilterLinearMipmapLinearFixed, -0x8000).r, 0);
}

TEST_F(Filters, LevelsChangeJustAfterTheHalfAndAnyRhoIsSafe) {
    useFilters(GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST);
    // The proc is called directly below, so the filters just set must have reached ctx->procs by
    // then.
    glClear(0);  // validates
    GlContext* ctx = currentContext();
    // rho is a squared scale, so the level is half its base-two logarithm: 2 gives 0.5 and 8 gives
    // 1.5. Exactly half stays on the lower level here, while the fixed-point filter moves up at
    // 0x8000. NaN selects level 0.
    for (const auto& [rho, red] :
         {std::pair{2.0f, 0}, {2.00024f, 100}, {8.0f, 100}, {8.01f, 255}, {INFINITY, 255}, {NAN, 0}}) {
        GlColor color{255, 255, 255, 255};
        ctx->procs.textureFragment(ctx, &color, 0, 0, rho);
        EXPECT_NEAR(color.r, red, 0.01) << rho;
    }
}

}  // namespace
}  // namespace sarne::test
