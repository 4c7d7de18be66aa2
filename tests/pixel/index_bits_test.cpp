// Colour indices and stencil values of every type keep each bit that the index shift, the offset, the maps and the
// final mask can reach. Index arithmetic is fixed point: a right shift keeps a fraction, the integer part that a mask
// takes is the floor, and a map takes the nearest entry.
#include <cstring>

#include "tests/pixel/images.h"

namespace sarne::test {
namespace {

// One index in memory, with the transfer that it is drawn or loaded under. `value` lies in the low bytes of the
// element, so -2 as GL_SHORT is 0xFFFE.
struct IndexImage {
    const char* name;
    GLenum type;
    int64_t value;
    GLint shift = 0, offset = 0;
};

class IndexBits : public testing::Test {
protected:
    void SetUp() override {
        window.usePixelCoordinates();
        glRasterPos2i(0, 0);
    }

    // Runs `use` on the image's single element with its shift and offset in force, and with `map` set too.
    template <class Use>
    static void withTransfer(const IndexImage& image, GLenum map, Use use) {
        alignas(4) uint8_t element[4] = {};
        const auto word = static_cast<uint32_t>(image.value);
        std::memcpy(element, &word, sizeof element);  // the low bytes come first
        float floatElement = static_cast<float>(image.value);
        glPushAttrib(GL_PIXEL_MODE_BIT);
        glPixelTransferi(GL_INDEX_SHIFT, image.shift);
        glPixelTransferi(GL_INDEX_OFFSET, image.offset);
        if (map) glPixelTransferi(map, GL_TRUE);
        use(image.type == GL_FLOAT ? static_cast<const void*>(&floatElement) : element);
        glPopAttrib();
    }

    static GLubyte storedStencil() { return readValues<GLubyte>(1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE)[0]; }

    GlWindow window{exactTextures()};
};

TEST_F(IndexBits, StencilImagesKeepTheLowBitsOfEveryType) {
    const struct {
        IndexImage image;
        GLubyte stored;
    } cases[] = {
        {{"int", GL_INT, 0x12345678}, 0x78},
        {{"unsigned int", GL_UNSIGNED_INT, 0x87654321}, 0x21},
        {{"short", GL_SHORT, -2}, 0xFE},
        {{"unsigned short plus 1", GL_UNSIGNED_SHORT, 0xABCD, 0, 1}, 0xCE},
        {{"byte", GL_BYTE, -128}, 0x80},
        {{"int plus 1", GL_INT, 0x12345678, 0, 1}, 0x79},
        {{"int minus 0x100", GL_INT, 0x12345678, 0, -0x100}, 0x78},
        {{"unsigned int right 4", GL_UNSIGNED_INT, 0x87654321, -4}, 0x32},            // 0x08765432.1
        {{"unsigned int right 28", GL_UNSIGNED_INT, 0x87654321, -28}, 0x08},          // no sign comes down
        {{"negative int right 28", GL_INT, 0x87654321, -28}, 0xF8},                   // floor(-7.54) = -8
        {{"unsigned int left 4", GL_UNSIGNED_INT, 0x12345678, 4}, 0x80},              // 0x23456780
        {{"half below zero", GL_UNSIGNED_BYTE, 5, -1, -3}, 0xFF},                     // 2.5 - 3 = -0.5, in [-1, 0)
        {{"one and a half", GL_UNSIGNED_BYTE, 3, -1}, 1},                             // the floor, not the nearest
        {{"right 31 of the largest", GL_UNSIGNED_INT, 0xFFFFFFFF, -31, 0x10}, 0x11},  // 1.99999 + 16
        {{"float", GL_FLOAT, 300, -1, -1}, 0x95},                                     // 150 - 1
    };
    for (const auto& [image, stored] : cases) {
        glClear(GL_STENCIL_BUFFER_BIT);
        withTransfer(image, 0, [&](const void* pixels) { glDrawPixels(1, 1, GL_STENCIL_INDEX, image.type, pixels); });
        EXPECT_EQ(storedStencil(), stored) << image.name;
    }

    // Reading shifts and offsets the stored 0x95 as well, and each type keeps what its mask allows.
    glPixelTransferi(GL_INDEX_OFFSET, 0x12345600);
    EXPECT_EQ(readValues<GLuint>(1, GL_STENCIL_INDEX, GL_UNSIGNED_INT)[0], 0x12345695u);
    glPixelTransferi(GL_INDEX_OFFSET, -0x100);
    EXPECT_EQ(readValues<GLint>(1, GL_STENCIL_INDEX, GL_INT)[0], 0x7FFFFF95);  // -0x6B without the sign bit
    EXPECT_EQ(readValues<GLshort>(1, GL_STENCIL_INDEX, GL_SHORT)[0], 0x7F95);
    EXPECT_EQ(readValues<GLfloat>(1, GL_STENCIL_INDEX, GL_FLOAT)[0], -0x6B);
    glPixelTransferi(GL_INDEX_OFFSET, 0);
    glPixelTransferi(GL_INDEX_SHIFT, -3);
    EXPECT_EQ(readValues<GLfloat>(1, GL_STENCIL_INDEX, GL_FLOAT)[0], 18);  // 149 / 8 = 18.6, whole
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Sixteen bits of each index reach this map.
GLuint stencilMapEntry(uint32_t index) { return (index & 0xFF) ^ (index >> 8 & 0xFF) ^ 0x5A; }

TEST_F(IndexBits, StencilMapsTakeTheNearestEntryOfTheWholeIndex) {
    std::vector<GLuint> map(0x10000);
    for (uint32_t i = 0; i < map.size(); ++i) map[i] = stencilMapEntry(i);
    glPixelMapuiv(GL_PIXEL_MAP_S_TO_S, map.size(), map.data());
    const struct {
        IndexImage image;
        uint32_t entry;
    } cases[] = {
        {{"int", GL_INT, 0x12345678}, 0x5678},
        {{"unsigned int right 8", GL_UNSIGNED_INT, 0x87654321, -8}, 0x6543},  // 0x876543.21
        {{"negative int right 20", GL_INT, 0x87654321, -20}, 0xF876},         // -1929.67 is nearest -1930
        {{"a quarter short of 2", GL_UNSIGNED_INT, 7, -2}, 2},                // 1.75
        {{"a half", GL_UNSIGNED_INT, 5, -1}, 3},                              // 2.5, away from zero
        {{"minus a half", GL_UNSIGNED_BYTE, 5, -1, -3}, 0xFFFF},              // -0.5, away from zero
        {{"short plus 0x12340000", GL_SHORT, -2, 0, 0x12340000}, 0xFFFE},     // 0x1233FFFE
        {{"ushort left 12", GL_UNSIGNED_SHORT, 0xABCD, 12}, 0xD000},
    };
    for (const auto& [image, entry] : cases) {
        withTransfer(image, GL_MAP_STENCIL,
                     [&](const void* pixels) { glDrawPixels(1, 1, GL_STENCIL_INDEX, image.type, pixels); });
        EXPECT_EQ(storedStencil(), stencilMapEntry(entry)) << image.name;
    }
}

// A palette of 4096 colours, each naming its entry: red the low byte, blue one more than the high bits.
Rgba paletteColor(uint32_t entry) { return numberedPixels(4096, 1)[entry & 0xFFF]; }

TEST_F(IndexBits, ColourIndexTexturesKeepSixteenBits) {
    useFilters(GL_NEAREST, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    const std::vector<Rgba> palette = numberedPixels(4096, 1);
    glColorTableEXT(GL_TEXTURE_2D, GL_RGBA, palette.size(), GL_RGBA, GL_UNSIGNED_BYTE, palette.data());
    std::vector<GLuint> indexMap(256);
    for (uint32_t i = 0; i < indexMap.size(); ++i) indexMap[i] = 0x12340F00 + i;  // the texels keep 0x0F00 + i
    glPixelMapuiv(GL_PIXEL_MAP_I_TO_I, indexMap.size(), indexMap.data());

    const struct {
        IndexImage image;
        GLenum map;
        uint32_t texel;
    } cases[] = {
        {{"unsigned int", GL_UNSIGNED_INT, 0x87654321}, 0, 0x4321},
        {{"int", GL_INT, 0x12345678}, 0, 0x5678},
        {{"short", GL_SHORT, -2}, 0, 0xFFFE},
        {{"byte", GL_BYTE, -128}, 0, 0xFF80},
        {{"int right 4 minus 0x100", GL_INT, 0x12345678, -4, -0x100}, 0, 0x4467},  // 0x01234467.8
        {{"unsigned int right 24", GL_UNSIGNED_INT, 0x87654321, -24}, 0, 0x0087},
        {{"negative int right 24", GL_INT, 0x87654321, -24}, 0, 0xFF87},  // floor(-120.6) = -121
        {{"mapped int", GL_INT, 0x12345678}, GL_MAP_COLOR, 0xF78},
        {{"mapped after a right shift", GL_UNSIGNED_INT, 0x87654321, -20}, GL_MAP_COLOR, 0xF76},  // 0x876.54321
    };
    for (const auto& [image, map, texel] : cases) {
        withTransfer(image, map, [&](const void* pixels) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_COLOR_INDEX16_EXT, 1, 1, 0, GL_COLOR_INDEX, image.type, pixels);
        });
        EXPECT_EQ(texturedFragment(0, 0), paletteColor(texel)) << image.name;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// In RGBA mode an index always goes through the I_TO_R .. I_TO_A maps, drawn or loaded into a colour texture, and
// through the same entry from the byte tables as from the stages.
TEST_F(IndexBits, IndicesBecomeColoursThroughTheNearestEntryOnEveryRoute) {
    std::vector<GLfloat> up(256), down(256);
    for (int i = 0; i < 256; ++i) up[i] = i / 255.0f, down[i] = (255 - i) / 255.0f;
    glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 256, up.data());
    glPixelMapfv(GL_PIXEL_MAP_I_TO_G, 256, down.data());
    glPixelMapfv(GL_PIXEL_MAP_I_TO_B, 4, up.data());
    useFilters(GL_NEAREST, GL_NEAREST);

    const struct {
        IndexImage image;
        uint8_t entry;
    } cases[] = {
        {{"byte table, a quarter short of 2", GL_UNSIGNED_BYTE, 7, -2}, 2},
        {{"int, a quarter short of 2", GL_INT, 7, -2}, 2},
        {{"byte table, minus a half", GL_UNSIGNED_BYTE, 5, -1, -3}, 0xFF},  // -0.5 is nearest -1
        {{"int, minus a half", GL_INT, 5, -1, -3}, 0xFF},
        {{"byte table, large offset", GL_UNSIGNED_BYTE, 200, 0, 0x12345600}, 0xC8},
        {{"unsigned int", GL_UNSIGNED_INT, 0x87654321}, 0x21},
        {{"int plus 1", GL_INT, 0x12345678, 0, 1}, 0x79},
        {{"negative int right 28", GL_INT, 0x87654321, -28}, 0xF8},  // -7.54 is nearest -8
        {{"unsigned int right 28", GL_UNSIGNED_INT, 0x87654321, -28}, 0x08},
        {{"short", GL_SHORT, -2}, 0xFE},
        {{"float", GL_FLOAT, 300, -1}, 150},
    };
    for (const auto& [image, entry] : cases) {
        const Rgba expected{entry, uint8_t(255 - entry), uint8_t(entry % 4), 0};  // I_TO_A keeps its one 0
        glDisable(GL_TEXTURE_2D);
        glClear(GL_COLOR_BUFFER_BIT);
        withTransfer(image, 0, [&](const void* pixels) { glDrawPixels(1, 1, GL_COLOR_INDEX, image.type, pixels); });
        EXPECT_EQ(readPixel(), expected) << "drawn " << image.name;

        withTransfer(image, 0, [&](const void* pixels) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_COLOR_INDEX, image.type, pixels);
        });
        glEnable(GL_TEXTURE_2D);
        EXPECT_EQ(texturedFragment(0, 0), expected) << "loaded " << image.name;
    }
}

}  // namespace
}  // namespace sarne::test
