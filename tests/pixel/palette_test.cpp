// Colour-index textures and their palettes, in software and on the chip.
#include "tests/pixel/images.h"

namespace sarne::test {
namespace {

// Only here does the driver trust the chip to keep a palette from one drawing lock to the next.
WindowConfig fullScreen() {
    // The display mode is set before the window is described and to the same 32 x 32 pixels and 32
    // bits, so a window at the origin covers the whole screen.
    host::setDisplayMode({32, 32, 32});
    return {.width = 32, .height = 32, .x = 0, .y = 0, .displayBits = 32};
}

// The textures here have a single texel, so a drawn square shows just the one palette entry that
// its index picks. A texture that has no palette is drawn as if texturing were off, which with the
// default current colour gives white; the tests use that white to tell a missing palette from a
// loaded one.
class Palette : public testing::Test {
protected:
    void SetUp() override {
        window.usePixelCoordinates();
        useFilters(GL_NEAREST, GL_NEAREST);
        glEnable(GL_TEXTURE_2D);
    }

    // The index is passed as an unsigned short even for an 8-bit texture, so that the same helper
    // can pass indices beyond 255.
    static void indexTexture(GLushort index, GLint internalFormat = GL_COLOR_INDEX8_EXT) {
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, 1, 1, 0, GL_COLOR_INDEX, GL_UNSIGNED_SHORT, &index);
    }

    // Entries are given as RGBA whatever the palette's format, which keeps what it needs: a
    // luminance palette takes red. An empty vector makes a table of width 0.
    static void load(GLenum internalFormat, const std::vector<Rgba>& entries) {
        glColorTableEXT(GL_TEXTURE_2D, internalFormat, entries.size(), GL_RGBA, GL_UNSIGNED_BYTE, entries.data());
    }

    static GLint parameter(GLenum name, GLenum target = GL_TEXTURE_2D) {
        GLint value = -1;
        glGetColorTableParameterivEXT(target, name, &value);
        return value;
    }

    // The width is queried first because it sizes the vector that the driver then fills.
    // Components that the palette lacks come back as 0 for colour and 255 for alpha.
    static std::vector<Rgba> entries() {
        std::vector<Rgba> read(parameter(GL_COLOR_TABLE_WIDTH_EXT));
        glGetColorTableEXT(GL_TEXTURE_2D, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
        return read;
    }

    // The counts are cleared just before the square is drawn, so a primitive counted afterwards
    // belongs to it. A square that fell back to software fails here even if its colour is right.
    static Rgba drawnByChip() {
        host::engine().clearCounts();
        texturedSquare(4);
        const Rgba color = readPixel(1, 1);
        EXPECT_GT(host::engine().counts().primitives(), 0);
        return color;
    }

    // Constructed before SetUp runs, so the GL calls there already have a context.
    GlWindow window{fullScreen()};
};

TEST_F(Palette, ATextureDrawsOnceItHasOneAndFollowsItsChanges) {
    indexTexture(2);
    EXPECT_EQ(texturedFragment(0, 0), kWhite);
    load(GL_RGB, {kBlack, kBlack, kRed, kBlack});
    EXPECT_EQ(texturedFragment(0, 0), kRed);
    EXPECT_EQ(drawnByChip(), kRed);

    glDisable(GL_TEXTURE_2D);
    // Only entry 2 changes. The bytes of kRed, 255 0 0, are read in the order blue, green, red and
    // so store blue.
    glColorSubTableEXT(GL_TEXTURE_2D, 2, 1, GL_BGR_EXT, GL_UNSIGNED_BYTE, &kRed);
    // The palette was changed while texturing was off. This square must ignore it, and the next
    // one on the chip must show the new entry, not the red that the chip drew before.
    EXPECT_EQ(drawnByChip(), kWhite);
    glEnable(GL_TEXTURE_2D);
    EXPECT_EQ(drawnByChip(), kBlue);
    EXPECT_EQ(texturedFragment(0, 0), kBlue);

    // An RGB palette's entries are RGB texels, which GL_DECAL takes whole; a luminance palette's are not.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    EXPECT_EQ(texturedFragment(0, 0), kBlue);
    EXPECT_EQ(drawnByChip(), kBlue);
    // GL_DECAL is undefined for luminance texels, so the square keeps the fragment's white.
    load(GL_LUMINANCE, {kBlack, kBlack, kRed, kBlack});
    EXPECT_EQ(texturedFragment(0, 0), kWhite);
    EXPECT_EQ(drawnByChip(), kWhite);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // A table of width 0 leaves the texture without a palette again.
    load(GL_RGB, {});
    EXPECT_EQ(texturedFragment(0, 0), kWhite);
}

TEST_F(Palette, EachBaseFormatGivesItsComponentsWithoutPixelTransfer) {
    const struct {
        GLenum internalFormat;
        Rgba sampled, read;
    } cases[] = {
        {GL_RGB8, {0x66, 0x44, 0x22, 255}, {0x66, 0x44, 0x22, 255}},
        {GL_RGBA4, {0x66, 0x44, 0x22, 0x88}, {0x66, 0x44, 0x22, 0x88}},
        {GL_ALPHA, {255, 255, 255, 0x88}, {0, 0, 0, 0x88}},
        {GL_LUMINANCE, {0x66, 0x66, 0x66, 255}, {0x66, 0, 0, 255}},
        {GL_LUMINANCE8_ALPHA8, {0x66, 0x66, 0x66, 0x88}, {0x66, 0, 0, 0x88}},
        {GL_INTENSITY, {0x66, 0x66, 0x66, 0x66}, {0x66, 0, 0, 255}},
    };
    // Index 1 picks the second entry, whose bytes in ABGR order are alpha 0x88, blue 0x22, green
    // 0x44 and red 0x66. The first entry is all zeros and would show up at once if it were picked.
    indexTexture(1);
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.internalFormat);
        // The scale is on both while the table is loaded and while it is read back. If either went
        // through pixel transfer, red would be 0xCC instead of 0x66.
        glPixelTransferf(GL_RED_SCALE, 2);
        glColorTableEXT(GL_TEXTURE_2D, expected.internalFormat, 2, GL_ABGR_EXT, GL_UNSIGNED_BYTE,
                        Bytes{0, 0, 0, 0, 0x88, 0x22, 0x44, 0x66}.data());
        EXPECT_EQ(entries()[1], expected.read);
        glPixelTransferf(GL_RED_SCALE, 1);
        EXPECT_EQ(texturedFragment(0, 0), expected.sampled);
        const Rgba chip = drawnByChip();
        // Colour may lose precision in the chip's palette: 0x66 in five bits is 12 of 31, which
        // comes back as 99 rather than 102. Alpha must be exact, since 0x66 and 0x88 are multiples
        // of 17 and fit four bits.
        EXPECT_LE(colorDistance(chip, expected.sampled), 4);
        EXPECT_EQ(chip.a, expected.sampled.a);
    }
    // The table left by the last case is the intensity one, whose bits count as intensity and not
    // as alpha.
    EXPECT_EQ(parameter(GL_COLOR_TABLE_INTENSITY_SIZE_EXT), 8);
    EXPECT_EQ(parameter(GL_COLOR_TABLE_ALPHA_SIZE_EXT), 0);
}

TEST_F(Palette, WideTablesAreConvertedWholeAndIndicesWrapAtTheWidth) {
    const std::vector<Rgba> colors = numberedPixels(4096, 1);
    Bytes rgb;
    for (const Rgba& color : colors) rgb.insert(rgb.end(), {color.r, color.g, color.b});
    glColorTableEXT(GL_TEXTURE_2D, GL_RGBA, 4096, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    EXPECT_EQ(entries(), colors);
    // Index 7096 in a table of 4096 entries wraps to 7096 - 4096 = 3000.
    indexTexture(4096 + 3000, GL_COLOR_INDEX16_EXT);
    EXPECT_EQ(texturedFragment(0, 0), colors[3000]);

    // The chip gets the first 256 entries, also from a change that reaches beyond them.
    const float outOfRange[] = {-1, 7, -1, 0, 0, 0};
    // The change covers entries 255 and 256, one on each side of the chip's limit. The floats are
    // clamped, so entry 255 becomes 0, 1, 0, which is green.
    glColorSubTableEXT(GL_TEXTURE_2D, 255, 2, GL_RGB, GL_FLOAT, outOfRange);
    indexTexture(255);
    EXPECT_EQ(drawnByChip(), kGreen);
}

TEST_F(Palette, IsCopiedFromTheReadBuffer) {
    indexTexture(3);
    glDisable(GL_TEXTURE_2D);
    glRasterPos2i(0, 5);
    drawImage(3, 1, {kRed, kGreen, kBlue});
    glEnable(GL_TEXTURE_2D);
    ASSERT_EQ(texturedFragment(0, 0), kWhite);
    // The copy starts one pixel left of the window, where there is nothing to read, so entry 0 is
    // black and the three drawn pixels land in entries 1 to 3.
    glCopyColorTableEXT(GL_TEXTURE_2D, GL_RGB, -1, 5, 4);
    EXPECT_EQ(entries(), (std::vector{kBlack, kRed, kGreen, kBlue}));
    EXPECT_EQ(texturedFragment(0, 0), kBlue);
}

TEST_F(Palette, RefusalsKeepTheTable) {
    indexTexture(0);
    load(GL_RGB, {kRed, kGreen});
    static constexpr auto table = [](GLenum target, GLenum internalFormat, int width, GLenum type = GL_FLOAT) {
        glColorTableEXT(target, internalFormat, width, GL_RGBA, type, nullptr);
    };
    // The size limit does not depend on the entry count alone: 4096 RGB byte triples load in an
    // earlier test, but 4096 RGBA floats of 16 bytes each are refused. 1 << 28 such entries take
    // 2^32 bytes, which would wrap to 0 in 32 bits, and INT_MAX + 1 would overflow in the same
    // way. Null data for a change within the table is no error.
    expectRefusals({
        {GL_INVALID_VALUE, [] { table(GL_TEXTURE_2D, GL_RGB, 100); }},
        {GL_INVALID_ENUM, [] { table(GL_TEXTURE_2D, 3, 4); }},
        {GL_INVALID_ENUM, [] { table(GL_TEXTURE_2D, GL_COLOR_INDEX8_EXT, 4); }},
        {GL_INVALID_ENUM, [] { table(GL_TEXTURE_2D, GL_RGB, 4, GL_UNSIGNED_INT_8_8_8_8_EXT); }},
        {GL_TABLE_TOO_LARGE_EXT, [] { table(GL_TEXTURE_2D, GL_RGBA, 4096); }},
        {GL_TABLE_TOO_LARGE_EXT, [] { table(GL_TEXTURE_2D, GL_RGBA, 1 << 28); }},
        {GL_INVALID_VALUE, [] { glColorSubTableEXT(GL_TEXTURE_2D, 1, 2, GL_RGB, GL_BYTE, &kBlue); }},
        {GL_INVALID_VALUE, [] { glColorSubTableEXT(GL_TEXTURE_2D, INT_MAX, 1, GL_RGB, GL_BYTE, &kBlue); }},
        {GL_NO_ERROR, [] { glColorSubTableEXT(GL_TEXTURE_2D, 0, 2, GL_RGB, GL_BYTE, nullptr); }},
        {GL_INVALID_ENUM, [] { glCopyColorTableEXT(GL_PROXY_TEXTURE_2D, GL_RGB, 0, 0, 2); }},
        {GL_INVALID_OPERATION, [] { glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 1, 1); }},
        {GL_OUT_OF_MEMORY,
         [] {
             // The request itself is valid, so only the injected failures can refuse it. They are
             // cleared straight away so that they don't reach a later call.
             host::failAllocation();
             host::failCall("GlobalReAlloc");
             table(GL_TEXTURE_2D, GL_RGBA, 256);
             host::clearFaults();
         }},
    });
    EXPECT_EQ(entries(), (std::vector{kRed, kGreen}));

    // A proxy doesn't raise an error for a table that is too large; it records a width of 0.
    for (const auto& [width, recorded] : {std::pair{2048, 2048}, {4096, 0}}) {
        table(GL_PROXY_TEXTURE_2D, GL_RGBA, width);
        EXPECT_EQ(parameter(GL_COLOR_TABLE_WIDTH_EXT, GL_PROXY_TEXTURE_2D), recorded);
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

}  // namespace
}  // namespace sarne::test
