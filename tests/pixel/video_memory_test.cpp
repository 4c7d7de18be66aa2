// What the texture manager puts into video memory, and what it does when that goes wrong.
#include <cstring>

#include "tests/pixel/images.h"

namespace sarne::test {
namespace {

// The order of host::liveSurfaces() is kept, and the tests that take the first surface or compare
// positions around an eviction rely on it.
std::vector<host::SurfaceInfo> textureSurfaces() {
    std::vector<host::SurfaceInfo> surfaces = host::liveSurfaces();
    std::erase_if(surfaces, [](const host::SurfaceInfo& surface) { return !(surface.caps & DDSCAPS_TEXTURE); });
    return surfaces;
}

// The offset counts bytes whatever the texel type, and memcpy allows any alignment. Without a
// texture surface at() throws and the test fails, but a lost surface has null memory, which
// callers must rule out first.
template <class Texel = uint16_t>
Texel uploaded(size_t byteOffset) {
    Texel texel;
    std::memcpy(&texel, textureSurfaces().at(0).memory + byteOffset, sizeof texel);
    return texel;
}

struct Drawn {
    Rgba color;
    // True when the chip counted at least one primitive during the draw, which the colour alone
    // cannot tell.
    bool byChip;

    bool operator==(const Drawn&) const = default;
    friend void PrintTo(const Drawn& drawn, std::ostream* out) {
        *out << drawn.color << (drawn.byChip ? " by the chip" : " in software");
    }
};

// The counts are cleared first so that they cover this square alone. It is 4 pixels wide, so
// repeats sets the texels per pixel and with them the mipmap level.
Drawn draw(float repeats = 1) {
    host::engine().clearCounts();
    texturedSquare(4, repeats);
    const Rgba color = readPixel(1, 1);
    return {color, host::engine().counts().primitives() > 0};
}

class VideoMemory : public testing::Test {
protected:
    // The minification filter of a new texture reads mipmaps, and with level 0 alone the texture
    // would be incomplete and not applied. Nearest filters make level 0 enough and keep sampled
    // colours exact.
    explicit VideoMemory(const WindowConfig& config = trueColor()) : window(config) {
        window.usePixelCoordinates();
        useFilters(GL_NEAREST, GL_NEAREST);
        glEnable(GL_TEXTURE_2D);
    }
    // Runs while the window member still exists, so its surfaces are checked before they go.
    void TearDown() override { EXPECT_TRUE(host::videoMemoryGuardsIntact()); }

    static void useMipmaps() { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST); }

    GlWindow window;
};

// Level k has blue 8 + 8k, which 5-6-5 keeps as k + 1.
void loadBlueLevels(int width, int height) {
    // The longer side sets the number of levels, and the shorter is held at 1. For 512 x 256, 768
    // >> 9 is 1 and 768 >> 10 is 0, which gives levels 0 to 9.
    for (int level = 0; (width | height) >> level; ++level) {
        solidLevel(level, std::max(width >> level, 1), std::max(height >> level, 1),
                   {0, 0, uint8_t(8 + 8 * level), 255});
    }
}

// Each slot of 2 x 2 or more texels holds the texels of the same level from its first to its last; the chip addresses
// slots in units of eight bytes.
void expectSlots(const std::vector<std::pair<int, int>>& levelsAndTexels) {
    size_t offset = 0;
    for (const auto& [level, texels] : levelsAndTexels) {
        EXPECT_EQ(uploaded(offset), level + 1) << "at " << offset;
        EXPECT_EQ(uploaded(offset + 2 * texels - 2), level + 1) << "at " << offset;
        // A slot takes at least eight bytes: 2 texels fill four of them and 1 texel two, yet the
        // next slot starts eight further on.
        offset += std::max(8, 2 * texels);
    }
}

// The chip's chain of a mipmapped 512 starts at level 1, unhalved, so that each of its levels holds the image that
// OpenGL names for that size; the 2 x 2 level comes twice. Without mipmaps level 0 alone is halved, which a change of
// filter uploads anew.
TEST_F(VideoMemory, AChainFrom512StartsAtLevel1AndASingleLevelOf512IsHalved) {
    const struct {
        int width, height;
        uint32_t chainBytes;
        std::vector<std::pair<int, int>> chain;  // level and texels
        // Only a side of 512 is halved, so all three sizes come down to 256 x 256, and 65536
        // texels of two bytes make 131072.
        uint32_t singleBytes;
    } cases[] = {
        {512,
         512,
         174768,
         {{1, 65536}, {2, 16384}, {3, 4096}, {4, 1024}, {5, 256}, {6, 64}, {7, 16}, {8, 4}, {8, 4}, {9, 1}},
         131072},
        {512,
         256,
         87392,
         {{1, 32768}, {2, 8192}, {3, 2048}, {4, 512}, {5, 128}, {6, 32}, {7, 8}, {8, 2}, {9, 1}},
         131072},
        {256,
         512,
         87392,
         {{1, 32768}, {2, 8192}, {3, 2048}, {4, 512}, {5, 128}, {6, 32}, {7, 8}, {8, 2}, {9, 1}},
         131072},
    };
    for (const auto& [width, height, chainBytes, chain, singleBytes] : cases) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        loadBlueLevels(width, height);
        useMipmaps();
        EXPECT_TRUE(draw().byChip);
        // An ASSERT, because the next line indexes the first surface. Exactly one also shows that
        // the surface of the previous case is gone.
        ASSERT_EQ(textureSurfaces().size(), 1u);
        // The rows hold more than chainBytes + 16 bytes: at a pitch of 1024, 174784 / 1024 is 170,
        // so there would be 171. For 512 x 512 chainBytes is where the 1 x 1 slot starts, and the
        // extra 16 bytes take it in.
        EXPECT_EQ(textureSurfaces()[0].height, (chainBytes + 16) / textureSurfaces()[0].pitch + 1);
        expectSlots(chain);

        // No texel is loaded here, so the filter alone must bring level 0 in. A solid colour is
        // its own mean, so expectSlots still finds 1 after the halving.
        useFilters(GL_LINEAR, GL_NEAREST);
        EXPECT_TRUE(draw().byChip);
        ASSERT_EQ(textureSurfaces().size(), 1u);
        EXPECT_EQ(textureSurfaces()[0].height, (singleBytes + 16) / textureSurfaces()[0].pitch + 1);
        expectSlots({{0, 65536}});
    }
}

// Each texel of the 2 x 2 block at the origin has its own value, and the last is 0.
void loadBlock(GLint internalFormat, int width, int height) {
    std::vector<Rgba> texels(width * height);
    texels[0] = {0xFF, 0x20, 0xF0, 0x7F};
    texels[1] = {0xFF, 0x60, 0x00, 0xFF};
    // This starts the second row. All texels outside the block are zero too, so halving one side
    // averages a pair from the block and halving both averages all four.
    texels[width] = {0xFF, 0xC0, 0x10, 0x0F};
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_TRUE(draw().byChip);
}

TEST_F(VideoMemory, TexelsAreConvertedAndAveraged) {
    const struct {
        GLint internalFormat;
        int width, height;
        // GL_RGB is stored as 5-6-5 and the others as 4-4-4-4 with alpha on top. GL_ALPHA at 512 x
        // 2 averages 0x7F and 0xFF to 0xBF, whose high nibble gives 0xB000. GL_LUMINANCE at 512 x
        // 512 averages 255, 255, 255 and 0 to 191, which gives 0x0BBB.
        uint16_t expected;
    } cases[] = {
        {GL_LUMINANCE, 2, 2, 0x0FFF},     {GL_LUMINANCE_ALPHA, 2, 2, 0x7FFF},
        {GL_ALPHA, 2, 2, 0x7000},         {GL_INTENSITY, 2, 2, 0xFFFF},
        {GL_RGBA, 2, 2, 0x7F2F},          {GL_RGB, 2, 2, 0xF91E},
        {GL_ALPHA, 512, 2, 0xB000},       {GL_ALPHA, 2, 512, 0x4000},
        {GL_LUMINANCE, 512, 512, 0x0BBB}, {GL_RGBA, 512, 2, 0xBF47},
        {GL_RGB, 2, 512, 0xFB90},
    };
    for (const auto& [internalFormat, width, height, expected] : cases) {
        loadBlock(internalFormat, width, height);
        EXPECT_EQ(uploaded(0), expected) << std::hex << internalFormat << std::dec << ", " << width << " x " << height;
    }
}

class ExactVideoMemory : public VideoMemory {
protected:
    ExactVideoMemory() : VideoMemory(exactTextures()) {}
};

TEST_F(ExactVideoMemory, TexelsHave32Bits) {
    loadBlock(GL_RGBA, 2, 2);
    EXPECT_EQ(uploaded<uint32_t>(0), 0x7FFF20F0u);
    loadBlock(GL_RGB, 512, 2);
    // Halving works on all eight bits: green is (0x20 + 0x60) / 2 = 0x40 and blue 0xF0 / 2 = 0x78.
    // The alpha byte of a GL_RGB texture is 0.
    EXPECT_EQ(uploaded<uint32_t>(0), 0x00FF4078u);
}

TEST_F(VideoMemory, WhatTheChipCannotSampleIsDrawnInSoftware) {
    // Static, like indexed, so that the lambdas in the table need no captures and convert to
    // function pointers. Index 0 throughout selects the one green entry of the palette.
    static const Bytes zeros(2048);
    static constexpr auto indexed = [](GLint level, GLint internalFormat, int width) {
        glTexImage2D(GL_TEXTURE_2D, level, internalFormat, width, 1, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, zeros.data());
    };
    // The flag says whether the chip draws, and doubles as the number of texture surfaces, 1 or 0.
    // The cases share one texture and run in order, so what one sets lasts into the next.
    const std::pair<bool, void (*)()> cases[] = {
        {false, [] { solidLevel(0, 1024, 1, kGreen); }},
        {false, [] { indexed(0, GL_COLOR_INDEX8_EXT, 512); }},
        {true, [] { indexed(0, GL_COLOR_INDEX8_EXT, 256); }},
        {false, [] { indexed(0, GL_COLOR_INDEX16_EXT, 2); }},
        {false,
         [] {
             glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 3, 3, 1, GL_RGBA, GL_UNSIGNED_BYTE, std::vector(9, kGreen).data());
         }},
        // Only level 0 counts while the filter reads no other.
        {true, [] { solidLevel(0, 64, 64, kGreen), indexed(1, GL_COLOR_INDEX8_EXT, 512); }},
        {true,
         [] {
             solidLevel(0, 2, 2, kGreen);
             glTexImage2D(GL_TEXTURE_2D, 5, GL_RGB, 64, 64, 0, GL_RGB, GL_BYTE, nullptr);
         }},
        {false,
         [] {
             // The chip drew the same level 0 in the case before, so the border colour makes the
             // difference here. INT_MAX stands for 1.0.
             glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, std::vector(4, INT_MAX).data());
             solidLevel(0, 2, 2, kGreen);
         }},
        // Indices have no mean, and the chip would have to halve level 0 for any other filter.
        {false,
         [] {
             // Undoes the border colour of the case before, so that the indices alone decide this
             // one.
             glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, std::vector(4, 0).data());
             useMipmaps();
             for (int level = 0; level < 10; ++level) indexed(level, GL_COLOR_INDEX8_EXT, 512 >> level);
         }},
    };
    glColorTableEXT(GL_TEXTURE_2D, GL_RGB, 1, GL_RGB, GL_UNSIGNED_BYTE, &kGreen);
    for (const auto& row : cases) {
        // Erases the green of the previous case, which would hide a draw that left nothing.
        glClear(GL_COLOR_BUFFER_BIT);
        row.second();
        EXPECT_EQ(draw(), (Drawn{kGreen, row.first})) << &row - cases;
        EXPECT_EQ(textureSurfaces().size(), row.first);
    }
}

TEST_F(VideoMemory, SubImagesAreWrittenInPlaceAndMipmapsArriveWhenTheFilterNeedsThem) {
    static constexpr auto paint = [](int level, Rgba color) {
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, 2 >> level, 2 >> level, GL_RGBA, GL_UNSIGNED_BYTE,
                        std::vector(4, color).data());
    };
    solidLevel(0, 2, 2, kRed);
    solidLevel(1, 1, 1, kRed);
    useMipmaps();
    // Saves the filter but not the images, so glPopAttrib brings mipmapping back without a
    // glTexParameter call while the painted texels stay.
    glPushAttrib(GL_TEXTURE_BIT);
    useFilters(GL_NEAREST, GL_NEAREST);
    ASSERT_EQ(draw(), (Drawn{kRed, true}));

    const int surfacesMade = host::callCount("CreateSurface");
    paint(0, kGreen);
    paint(1, kBlue);  // not in the surface
    // Two texels repeated 64 times over 4 pixels are 32 to a pixel, but a filter without mipmaps
    // must still take level 0, so no blue may show.
    EXPECT_EQ(draw(64), (Drawn{kGreen, true}));
    // The 2 x 2 level fills the first 8 bytes and is stored again after them; a sub-image has to
    // reach both copies.
    EXPECT_EQ(uploaded(8), 0x07E0);
    EXPECT_EQ(host::callCount("CreateSurface"), surfacesMade);

    glPopAttrib();
    draw();
    EXPECT_EQ(uploaded(16), 0x001F);
    paint(1, kRed);
    useFilters(GL_LINEAR, GL_LINEAR);
    draw();
    useMipmaps();
    EXPECT_EQ(draw(), (Drawn{kGreen, true}));
    EXPECT_EQ(uploaded(16), 0xF800);
    // The mipmaps took one new surface, and the detour through GL_LINEAR and back made no other.
    EXPECT_EQ(host::callCount("CreateSurface"), surfacesMade + 1);
}

// In the chain from level 1, level L is the chip's level L - 1, and level 0 is not in the surface at all.
TEST_F(VideoMemory, SubImagesOfAChainFrom512ReachTheLevelsThatTheChipHolds) {
    static constexpr auto paint = [](int level, int side, Rgba color) {
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE,
                        std::vector(side * side, color).data());
    };
    constexpr float kLevel1 = 1.0f / 64;  // repeats of the texture that cross two texels of level 0 in a pixel
    loadBlueLevels(512, 512);
    useMipmaps();
    ASSERT_EQ(draw(kLevel1), (Drawn{{0, 0, 16, 255}, true}));

    const int surfacesMade = host::callCount("CreateSurface");
    paint(1, 256, kGreen);
    EXPECT_EQ(draw(kLevel1), (Drawn{kGreen, true}));
    EXPECT_EQ(uploaded(0), 0x07E0);
    paint(9, 1, kRed);
    EXPECT_EQ(uploaded(174768), 0xF800);  // after the second 2 x 2
    // Changes neither the picture nor the number of surfaces until a filter without mipmaps reads
    // level 0, halved, below.
    paint(0, 512, kWhite);
    EXPECT_EQ(draw(kLevel1), (Drawn{kGreen, true}));
    EXPECT_EQ(host::callCount("CreateSurface"), surfacesMade);

    useFilters(GL_NEAREST, GL_NEAREST);
    EXPECT_EQ(draw(kLevel1), (Drawn{kWhite, true}));
    EXPECT_EQ(uploaded(0), 0xFFFF);
}

TEST_F(VideoMemory, AFailedAllocationEvictsTheOldest33) {
    const auto use = [](GLuint name) {
        glBindTexture(GL_TEXTURE_2D, name);
        solidLevel(0, 1, 1, {0, 0, 255, 255});
        EXPECT_EQ(draw(), (Drawn{kBlue, true}));
    };
    for (GLuint name = 1; name <= 40; ++name) use(name);
    const std::vector<host::SurfaceInfo> before = textureSurfaces();
    host::failCall("CreateSurface");
    use(41);
    // 33 of the 40 go and the new one arrives, which leaves 8. The first of them is the 34th made,
    // before[33], still at its old address.
    ASSERT_EQ(textureSurfaces().size(), 8u);
    EXPECT_EQ(textureSurfaces()[0].memory, before[33].memory);

    glBindTexture(GL_TEXTURE_2D, 1);
    // Texture 1 was evicted, and comes back without a new glTexImage2D.
    EXPECT_EQ(draw(), (Drawn{kBlue, true}));
    wglMakeCurrent(nullptr, nullptr);
    EXPECT_TRUE(textureSurfaces().empty());
}

TEST_F(VideoMemory, WithoutAnyTheSceneIsStillTextured) {
    host::failCall("CreateSurface", {.times = host::kAlways});
    solidLevel(0, 4, 4, kGreen);
    EXPECT_EQ(draw(), (Drawn{kGreen, false}));
    host::clearFaults();
    solidLevel(0, 4, 4, kBlue);
    EXPECT_EQ(draw(), (Drawn{kBlue, true}));
}

TEST_F(VideoMemory, AFailedUploadIsTriedAgainInASurfaceThatIsLargeEnough) {
    for (int level = 0; level < 7; ++level) solidLevel(level, 64 >> level, 64 >> level, kGreen);
    host::displayDriver().statusWord = host::kStatusSuspended;
    draw();
    ASSERT_EQ(textureSurfaces().size(), 1u);
    host::displayDriver().statusWord = 0;
    // The surface was made for level 0 alone, 64 x 64 x 2 = 8192 bytes, while the chain takes
    // 10936. A retry in the old surface would run past its end.
    useMipmaps();
    EXPECT_EQ(draw(), (Drawn{kGreen, true}));
}

TEST_F(VideoMemory, ASurfaceLostSinceAFailedUploadIsRestored) {
    solidLevel(0, 4, 4, kBlue);
    host::failCall("Lock", {.times = host::kAlways});
    glRasterPos2i(0, 0);  // validates, and so uploads, without a drawing lock
    host::clearFaults();
    host::loseSurfaces();
    ASSERT_EQ(textureSurfaces().at(0).memory, nullptr);

    const int surfacesMade = host::callCount("CreateSurface");
    useFilters(GL_LINEAR, GL_LINEAR);
    glRasterPos2i(0, 0);
    // An ASSERT, because uploaded would otherwise read through a null pointer.
    ASSERT_NE(textureSurfaces().at(0).memory, nullptr);
    EXPECT_EQ(uploaded(0), 0x001F);
    EXPECT_EQ(host::callCount("CreateSurface"), surfacesMade);
}

TEST_F(VideoMemory, AnUploadRightAfterTheDisplayLostDepthStaysInsideItsSurface) {
    solidLevel(0, 64, 64, kGreen);
    host::failCall("Lock", {.times = host::kAlways});  // so that the driver cannot learn the new depth at once
    host::setDisplayMode({.bitsPerPixel = 8});
    host::clearFaults();
    glRasterPos2i(0, 0);  // validates, without the lock that would find the new mode
    ASSERT_EQ(textureSurfaces().size(), 1u);
    // Checked before the mode changes again, so that a failure points to the upload made at the
    // wrong depth.
    EXPECT_TRUE(host::videoMemoryGuardsIntact());
    host::setDisplayMode({.bitsPerPixel = 32});
    // What this draw shows is left open; the next one has to be right.
    draw();
    EXPECT_EQ(draw(), (Drawn{kGreen, true}));
}

}  // namespace
}  // namespace sarne::test
