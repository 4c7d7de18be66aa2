// Register words checked value by value against the engine's definitions of their fields, and the pixels that the
// engine draws with them.
#include "tests/chip/packets.h"

namespace sarne::test {
namespace {

// A square over the whole window, and what was sent for it.
Packets fillWindow() {
    return record([] { glRecti(0, 0, 64, 64); });
}

// The word protects the bits of each masked channel: on a 16-bit surface red 0xF800, green 0x07E0 and blue 0x001F in
// each half of the word, alpha nowhere; on a 32-bit surface alpha, red, green and blue from the top byte down. A word
// of 0 is not sent, and the draw mode says so.
TEST(RegisterWords, TheWriteMaskProtectsTheBitsOfEachMaskedChannel) {
    const struct {
        int displayBits;
        GLboolean red, green, blue, alpha;
        uint32_t word;
    } cases[] = {
        {16, 0, 1, 1, 1, 0xF800F800}, {16, 1, 0, 1, 1, 0x07E007E0}, {16, 1, 1, 0, 1, 0x001F001F},
        {16, 0, 1, 0, 1, 0xF81FF81F}, {16, 1, 0, 0, 0, 0x07FF07FF}, {16, 0, 0, 0, 1, 0xFFFFFFFF},
        {16, 1, 1, 1, 0, 0},          {16, 1, 1, 1, 1, 0},          {32, 1, 1, 1, 0, 0xFF000000},
        {32, 1, 0, 1, 1, 0x0000FF00}, {32, 0, 1, 1, 0, 0xFFFF0000}, {32, 0, 0, 0, 1, 0x00FFFFFF},
        {32, 1, 1, 0, 1, 0x000000FF}, {32, 1, 1, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.displayBits << " bits, mask " << int(c.red) << int(c.green) << int(c.blue)
                                        << int(c.alpha));
        GlWindow window({.displayBits = c.displayBits});
        window.usePixelCoordinates();
        glColorMask(c.red, c.green, c.blue, c.alpha);
        const Packets packets = fillWindow();
        ASSERT_FALSE(packets.empty());
        EXPECT_EQ(packets[0].drawMode & 0x20, c.word ? 0x20u : 0u);
        EXPECT_EQ(host::engine().traced(0x84), c.word ? Words{c.word} : Words{});
        // The blend word lets alpha through unless a 16-bit surface masks it, and then it is not sent.
        const bool writesAlpha = c.displayBits == 32 || c.alpha;
        EXPECT_EQ(host::engine().traced(0x80), writesAlpha ? Words{0x800000} : Words{});
    }
}

// Whatever the word, a masked channel keeps what the clear left in it, to the last bit.
TEST(RegisterWords, MaskedChannelsKeepTheirBits) {
    for (const int displayBits : {16, 32}) {
        SCOPED_TRACE(displayBits);
        GlWindow window({.displayBits = displayBits});
        window.usePixelCoordinates();
        glDisable(GL_DITHER);
        glClearColor(0, 0, 0, 0.25f);
        glClear(GL_COLOR_BUFFER_BIT);
        const auto alphaAt = [] {
            GLubyte alpha = 0;
            glReadPixels(10, 10, 1, 1, GL_ALPHA, GL_UNSIGNED_BYTE, &alpha);
            return alpha;
        };
        const GLubyte clearedAlpha = alphaAt();

        glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
        glColor4f(1, 1, 1, 1);
        ASSERT_FALSE(fillWindow().empty());
        if (displayBits == 32) {
            EXPECT_LT(clearedAlpha, 255);  // the format stores alpha
        }
        EXPECT_EQ(window.read().window(10, 10), (Rgba{255, 0, 255, clearedAlpha}));
    }
}

// OpenGL's definition of each logic operation, from GL_CLEAR on.
uint8_t logicOp(GLenum op, uint8_t s, uint8_t d) {
    switch (op) {
    case GL_CLEAR: return 0;
    case GL_AND: return s & d;
    case GL_AND_REVERSE: return s & ~d;
    case GL_COPY: return s;
    case GL_AND_INVERTED: return ~s & d;
    case GL_NOOP: return d;
    case GL_XOR: return s ^ d;
    case GL_OR: return s | d;
    case GL_NOR: return ~(s | d);
    case GL_EQUIV: return ~(s ^ d);
    case GL_INVERT: return ~d;
    case GL_OR_REVERSE: return s | ~d;
    case GL_COPY_INVERTED: return ~s;
    case GL_OR_INVERTED: return ~s | d;
    case GL_NAND: return ~(s & d);
    default: return 0xFF;  // GL_SET
    }
}

// The engine takes the operation as its table over the source pattern 0xCC and the destination pattern 0xAA, and
// draws what OpenGL defines.
TEST(RegisterWords, EachLogicOperationIsItsTableOverTheTwoPatterns) {
    GlWindow window({.displayBits = 32});
    window.usePixelCoordinates();
    const uint8_t destination[] = {0x0F, 0x33, 0x5A}, source[] = {0x3C, 0x55, 0xF0};
    glEnable(GL_COLOR_LOGIC_OP);
    for (GLenum op = GL_CLEAR; op <= GL_SET; ++op) {
        SCOPED_TRACE(op);
        glClearColor(destination[0] / 255.0f, destination[1] / 255.0f, destination[2] / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glLogicOp(op);
        glColor3ub(source[0], source[1], source[2]);
        ASSERT_FALSE(fillWindow().empty());
        EXPECT_EQ(host::engine().traced(0x48), Words{logicOp(op, 0xCC, 0xAA)});
        const Rgba drawn = window.read().window(20, 20);
        EXPECT_EQ((Rgba{drawn.r, drawn.g, drawn.b, 0}),
                  (Rgba{logicOp(op, source[0], destination[0]), logicOp(op, source[1], destination[1]),
                        logicOp(op, source[2], destination[2]), 0}));
    }
}

// The clamp bits of the texture format word: S for every texture, T for a two-dimensional one only. Each texture is
// of 5-6-5 texels (0x4000), 8 texels wide (log2 3 in bits 0-3) and 4 high (log2 2 in bits 4-7), or 1 high for the
// one-dimensional ones, filtered to the nearest texel and magnified linearly (0x100000).
TEST(RegisterWords, OnlyATwoDimensionalTextureClampsT) {
    const struct {
        GLenum target, wrapS, wrapT;
        uint32_t word;
    } cases[] = {
        {GL_TEXTURE_1D, GL_REPEAT, GL_CLAMP, 0x00104003},  {GL_TEXTURE_1D, GL_CLAMP, GL_CLAMP, 0x20104003},
        {GL_TEXTURE_2D, GL_REPEAT, GL_CLAMP, 0x08104023},  {GL_TEXTURE_2D, GL_CLAMP, GL_REPEAT, 0x20104023},
        {GL_TEXTURE_2D, GL_REPEAT, GL_REPEAT, 0x00104023},
    };
    GlWindow window;
    window.usePixelCoordinates();
    const std::vector<uint8_t> texels(4 * 8 * 4, 255);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " " << c.wrapS << " " << c.wrapT);
        if (c.target == GL_TEXTURE_1D) {
            glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 8, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        }
        glTexParameteri(c.target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(c.target, GL_TEXTURE_WRAP_S, c.wrapS);
        glTexParameteri(c.target, GL_TEXTURE_WRAP_T, c.wrapT);
        glEnable(c.target);
        ASSERT_FALSE(fillWindow().empty());
        EXPECT_EQ(host::engine().traced(0xa0), Words{c.word});
        glDisable(c.target);
    }
}

// An index texture sends its palette as pairs of 16-bit entries, the second in the high half, in a layout chosen by
// the palette's base format: 5-6-5 without alpha, 4-4-4-4 with it, which the format word marks with 0x10000.
TEST(RegisterWords, EachPaletteFormatHasItsChipEntries) {
    const struct {
        GLenum base, format;
        std::vector<uint8_t> entries;
        uint32_t word, alpha;
    } cases[] = {
        // (L >> 3) << 11 | (L >> 2) << 5 | L >> 3
        {GL_LUMINANCE, GL_LUMINANCE, {0xAB, 0x34}, 0x31A6AD55, 0},
        // (R >> 3) << 11 | (G >> 2) << 5 | B >> 3
        {GL_RGB, GL_RGB, {0x10, 0x20, 0x30, 0xF8, 0xFC, 0xF8}, 0xFFFF1106, 0},
        // (A >> 4) << 12
        {GL_ALPHA, GL_ALPHA, {0xAB, 0x34}, 0x3000A000, 0x10000},
        // (I >> 4) x 0x1111
        {GL_INTENSITY, GL_LUMINANCE, {0xAB, 0x34}, 0x3333AAAA, 0x10000},
        // (A >> 4) << 12 | (L >> 4) x 0x111
        {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, {0xAB, 0x34, 0x56, 0xF0}, 0xF5553AAA, 0x10000},
    };
    GlWindow window;
    window.usePixelCoordinates();
    const uint8_t index = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        glColorTableEXT(GL_TEXTURE_2D, c.base, 2, c.format, GL_UNSIGNED_BYTE, c.entries.data());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_COLOR_INDEX8_EXT, 1, 1, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, &index);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glEnable(GL_TEXTURE_2D);
        ASSERT_FALSE(fillWindow().empty());
        EXPECT_EQ(host::engine().traced(0xa8), Words{c.word});
        // An 8-bit index texture of 1 x 1, filtered linearly both ways.
        EXPECT_EQ(host::engine().traced(0xa0), Words{0x00503000 | c.alpha});
    }
}

// The minification filter in the format word: 0x400000 filters each level linearly, 0x200000 mixes two levels, and
// 0x800000 with the number of levels less one in bits 8-11 says that there are levels. The texture is of 5-6-5 texels,
// 4 x 4 with three levels, and magnified linearly (0x100000).
TEST(RegisterWords, EachMinificationFilterHasItsBits) {
    const struct {
        GLenum filter;
        uint32_t bits;
    } cases[] = {
        {GL_NEAREST, 0},
        {GL_LINEAR, 0x400000},
        {GL_NEAREST_MIPMAP_NEAREST, 0x800200},
        {GL_LINEAR_MIPMAP_NEAREST, 0xC00200},
        {GL_NEAREST_MIPMAP_LINEAR, 0xA00200},
        {GL_LINEAR_MIPMAP_LINEAR, 0xE00200},
    };
    GlWindow window;
    window.usePixelCoordinates();
    const std::vector<uint8_t> texels(4 * 4 * 4, 255);
    for (int level = 0; level < 3; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGB, 4 >> level, 4 >> level, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    glEnable(GL_TEXTURE_2D);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, c.filter);
        ASSERT_FALSE(fillWindow().empty());
        EXPECT_EQ(host::engine().traced(0xa0), Words{0x00104022 | c.bits});
    }
}

// The levels lie one after the other in video memory, each in a slot of at least 8 bytes, and the 2 x 2 level twice:
// 32 bytes of 4 x 4 texels of 16 bits, two slots of 8 for 2 x 2, then 1 x 1.
TEST(RegisterWords, LevelAddressesFollowTheSizesOfTheLevels) {
    GlWindow window;
    window.usePixelCoordinates();
    const std::vector<uint8_t> texels(4 * 4 * 4, 255);
    for (int level = 0; level < 3; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGB, 4 >> level, 4 >> level, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glEnable(GL_TEXTURE_2D);
    ASSERT_FALSE(fillWindow().empty());
    const Words first = host::engine().traced(0xdc), second = host::engine().traced(0xe0),
                third = host::engine().traced(0xe4);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(second[0] - first[0], 32u);
    EXPECT_EQ(third[0] - second[0], 16u);
}

// A line of width w is w lines side by side, the first (w - 1) / 2 pixels, rounded down, before the truncated end.
// Rows 18 to 21 have their centres within two pixels of 20.25.
TEST(RegisterWords, AWideLineStartsHalfItsWidthBeforeItsCentre) {
    GlWindow window({.width = 128, .displayBits = 32});
    useSurfaceCoordinates(window);
    for (const int width : {1, 2, 3, 4}) {
        SCOPED_TRACE(width);
        glLineWidth(width);
        const Packets packets = record([] { drawPoints(GL_LINES, {{10.5f, 20.25f}, {40.5f, 20.25f}}); });
        ASSERT_EQ(packets.size(), size_t(width));
        for (int i = 0; i < width; ++i) {
            EXPECT_EQ(packets[i].data.at(0), 10u << 20 | uint32_t(20 - width / 2 + i) << 4) << "pass " << i;
        }
    }
}

}  // namespace
}  // namespace sarne::test
